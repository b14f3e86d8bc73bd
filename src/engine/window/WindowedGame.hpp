#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "engine/registry/Registry.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/runner/RunOptions.hpp"
#include "engine/runner/ScenarioScript.hpp"
#include "engine/ui/UiLayout.hpp"

class SdlWindow;
class SdlInput;
class SceneRenderer;
class UiRenderer;
class FontAtlas;
class ScriptedEvents;
class AudioMixer;
class AudioDevice;
class SoundSystem;

struct WindowOptions {
  // The content, start scene, prefs and script; `frames` counts only when `frameLimit` is set.
  RunOptions run;
  bool frameLimit = false;
  // Written from the last frame, with `frameLimit`.
  std::optional<std::filesystem::path> screenshot;
  int width = 1280;
  int height = 720;
  // Real time: at most `run.fps` frames a second. Off, frames follow each other at once.
  bool paced = true;
  // Off: emergency lights shine steadily instead of flashing.
  bool flashing = true;
  // The 3D view's pixels along each side as a share of the window's (0.5 to 1), stretched
  // over it; the widgets keep the window's own. Under 1 for a device too slow for the full
  // picture.
  float renderScale = 1.0f;
  // Fast: the 3D view lit at its vertices, without the sun's shadows or surface patterns.
  // Unset: as the driver suits (`graphicsFor`).
  std::optional<Graphics> graphics = Graphics::Full;
};

class WindowedGame;

// Made once the game is open, a player's input in the window's place: it is handed the
// window's own input, to sample first.
using WindowPlayer =
    std::function<std::unique_ptr<InputSource>(WindowedGame& game, InputSource& window)>;

// The game in a window: the session's frame, then its sound, the 3D view and the widgets over
// it.
class WindowedGame {
 public:
  // Null after writing the faults (content, script, no window or font) to `err`.
  static std::unique_ptr<WindowedGame> open(const WindowOptions& options, const Registry& registry,
                                            std::ostream& err);
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  // Input, the world's frame, its sound, drawing and presenting; with `capture`, the picture is
  // kept for lastFrame(). False once the game has ended: it quit, or its first scene refused to
  // load (the log then goes to `err`).
  bool frame(std::ostream& err, bool capture = false);
  // Input, the world's frame and its sound, without drawing: a browser frame that owes the
  // game several steps draws only the last. False once the game has ended, as frame().
  bool advance(std::ostream& err);
  // From now on `player` feeds the input phase in the window's place; the game keeps it.
  void play(const WindowPlayer& player);
  // The last frame captured.
  const FramePixels& lastFrame() const { return lastFrame_; }
  // The widgets as they are drawn now, in drawable pixels.
  std::vector<UiElement> layout() const;

  GameSession& session() { return *session_; }
  const SceneRenderer& sceneRenderer() const { return *scene_; }

 private:
  WindowedGame() = default;

  WindowOptions options_;
  // Before the session, whose app services set its volume; the device is stopped first.
  std::unique_ptr<AudioMixer> mixer_;
  ScenarioScript script_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<FontAtlas> font_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<ScriptedEvents> events_;
  std::unique_ptr<SdlInput> input_;
  // What play() made, sampling input_ first.
  std::unique_ptr<InputSource> player_;
  std::unique_ptr<SoundSystem> sound_;
  std::unique_ptr<AudioDevice> device_;
  FramePixels lastFrame_;
  std::chrono::steady_clock::time_point nextFrame_;
};

// Plays until the game quits, the window closes or the frame limit is reached; with `player`,
// the player plays too. A screenshot run draws only its last second: drawing changes nothing
// in the world, and a software renderer would otherwise spend minutes on frames nobody sees.
// Returns 0, or 1 when the content, the script or the window fails.
int runWindowed(const WindowOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err, const WindowPlayer& player = {});
