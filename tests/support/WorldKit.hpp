#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ads/AdSimulators.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/host/JsonSettings.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"

// A physics phase that moves nothing, for worlds that test everything else.
class NoPhysics final : public PhysicsHook {
 public:
  void step(World&, float) override {}
};

// The services a headless test world runs on: in-memory prefs, a log, scripted input, headless
// app services, local ad simulators, settings, a build list and (unless given) no physics.
struct WorldKit {
  explicit WorldKit(AdSimulatorConfig adConfig = {}, std::vector<SceneEntry> buildList = {})
      : prefs(SqlitePrefsStore::openInMemory(log)),
        app(log),
        ads(std::move(adConfig)),
        loader(std::move(buildList), log) {}

  WorldServices services(PhysicsHook* physics = nullptr, std::function<void()> endOfFrame = {}) {
    return WorldServices{.prefs = *prefs,
                         .log = log,
                         .input = input,
                         .app = app,
                         .ads = ads.networks(),
                         .settings = settings,
                         .loader = loader,
                         .physics = physics != nullptr ? *physics : noPhysics,
                         .endOfFrame = std::move(endOfFrame)};
  }

  LogBuffer log;
  std::unique_ptr<SqlitePrefsStore> prefs;
  FrameInput input;
  HeadlessApp app;
  AdSimulators ads;
  JsonSettings settings;
  SceneLoader loader;
  NoPhysics noPhysics;
};
