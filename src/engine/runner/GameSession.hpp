#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdSimulators.hpp"
#include "engine/host/AppHost.hpp"
#include "engine/host/JsonSettings.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/RunOptions.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"

// settings.json of the content folder, read and checked: each fault names the file and the
// JSON pointer of the value. A missing file is no settings.
struct SessionSettings {
  JsonSettings settings;
  AdSimulatorConfig ads;
};
SessionSettings readSessionSettings(const std::filesystem::path& content, Log& log,
                                    std::vector<std::string>& faults);

// Everything a run of the game is wired from, the same headless and in a window: the build
// list, settings, saved preferences, the ad simulators, physics and the world.
class GameSession {
 public:
  using AppFactory = std::function<std::unique_ptr<AppHost>(Log&)>;

  // Null after writing every fault to `err`: those of the content, the given ones (a script's)
  // and an unknown start scene. The start scene is requested for the first frame.
  static std::unique_ptr<GameSession> open(const RunOptions& options, const Registry& registry,
                                           std::vector<std::string> faults, std::ostream& err,
                                           const AppFactory& makeApp);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
  ~GameSession();

  // One frame. False, with the log written to `err`, when the first scene refused to load
  // and leaves nothing to play.
  bool step(std::ostream& err);

  World& world() { return *world_; }
  SceneLoader& loader() { return *loader_; }
  PhysicsWorld& physics() { return *physics_; }
  FrameInput& input() { return input_; }
  LogBuffer& log() { return *log_; }
  SqlitePrefsStore& prefs() { return *prefs_; }
  AdSimulators& ads() { return *ads_; }
  AppHost& app() { return *app_; }

 private:
  GameSession() = default;

  std::unique_ptr<LogBuffer> log_;
  std::unique_ptr<JsonSettings> settings_;
  std::unique_ptr<AdSimulators> ads_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  std::unique_ptr<AppHost> app_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<PhysicsWorld> physics_;
  // Last: it holds the services above.
  std::unique_ptr<World> world_;
};
