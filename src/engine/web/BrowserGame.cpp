#include "engine/web/BrowserGame.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "engine/web/BrowserStorage.hpp"
#include "engine/web/DeviceTilt.hpp"
#include "engine/web/RealTimeSteps.hpp"

// In web/library.js.
extern "C" void ft_web_first_frame_js();
extern "C" void ft_web_ended_js(int ok);

namespace {

struct BrowserGame {
  WindowOptions options;
  const Registry* registry = nullptr;
  std::unique_ptr<WindowedGame> game;
  WindowPlayer makePlayer;
  // The prefs database's statement count when the folder was last saved; a commit raises it.
  // From 0, so the first frame also saves a database file that opening has just created.
  std::size_t savedStatements = 0;
  // Whether the saved-progress folder is mounted; without it nothing is saved.
  bool stored = false;
  bool drawn = false;
  RealTimeSteps steps{1.0 / 60.0};
  // Whether the page was last told the game steers by tilt.
  bool tiltWanted = false;
};

// The page lives as long as the game, so its state is never freed.
BrowserGame& state() {
  static BrowserGame* game = new BrowserGame;
  return *game;
}

void saveIfCommitted(BrowserGame& b) {
  std::size_t statements = b.game->session().prefs().statementsExecuted();
  if (!b.stored || statements == b.savedStatements) return;
  b.savedStatements = statements;
  BrowserStorage::save();
}

void ended(bool ok) {
  ft_web_ended_js(ok ? 1 : 0);
}

// A hidden page may never come back (the tab is closed, the phone reclaims it), so what is
// pending is saved now rather than at the next commit.
EM_BOOL hidden(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  BrowserGame& b = state();
  if (event->hidden && b.game) {
    b.game->session().prefs().commit();
    saveIfCommitted(b);
  }
  return EM_FALSE;
}

// The page listens to the device's motion only while the truck steers by it.
void followTilt(BrowserGame& b) {
  bool wanted = b.game->session().physics().steeringSource() == PhysicsWorld::SteeringSource::Tilt;
  if (wanted == b.tiltWanted) return;
  b.tiltWanted = wanted;
  ft_web_tilt_wanted_js(wanted ? 1 : 0);
}

// The steps the real time since the last browser frame owes, then one picture of the last.
// A frame that owes none draws nothing: the page keeps showing the last picture.
void frame() {
  BrowserGame& b = state();
  int owed = b.steps.stepsAt(emscripten_get_now() / 1000.0);
  if (owed == 0) return;
  bool running = true;
  for (int i = 1; i < owed && running; ++i)
    running = b.game->advance(std::cerr);
  if (running) running = b.game->frame(std::cerr);
  // The world commits the prefs at the end of its frame; the folder follows.
  saveIfCommitted(b);
  followTilt(b);
  if (!b.drawn) {
    b.drawn = true;
    ft_web_first_frame_js();
  }
  if (running) return;
  emscripten_cancel_main_loop();
  GameSession& s = b.game->session();
  s.prefs().commit();
  saveIfCommitted(b);
  // The game quit, unless its first scene refused to load (the console has the log).
  ended(!(s.world().clock().frameCount() == 1 && s.loader().lastLoadFailed()));
}

void start(const std::string& storageFailure) {
  BrowserGame& b = state();
  b.stored = storageFailure.empty();
  if (b.stored) {
    b.options.run.dataDir = BrowserStorage::kFolder;
  } else {
    b.options.run.dataDir.reset();
  }
  b.game = WindowedGame::open(b.options, *b.registry, std::cerr);
  b.steps = RealTimeSteps(1.0 / b.options.run.fps);
  if (!b.game) {
    ended(false);
    return;
  }
  if (b.makePlayer) b.game->play(b.makePlayer);
  if (!storageFailure.empty())
    b.game->session().log().write("prefs: the browser keeps no saved progress (" + storageFailure +
                                  "); progress lasts until the page is closed");
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &hidden);
  emscripten_set_main_loop(&frame, 0, EM_FALSE);
}

}  // namespace

// Read by the browser tests from the page: the world's steps so far, and the steering the
// truck is given, where the screen alone cannot say it.
extern "C" EMSCRIPTEN_KEEPALIVE double ft_web_frame_count() {
  const BrowserGame& b = state();
  return b.game ? static_cast<double>(b.game->session().world().clock().frameCount()) : 0.0;
}

extern "C" EMSCRIPTEN_KEEPALIVE float ft_web_steering() {
  const BrowserGame& b = state();
  return b.game ? b.game->session().physics().heldDrive().steer : 0.0f;
}

// Read by the browser tests: a saved preference (0 when never written), and whether the saved
// progress is still on its way to the browser's store.
extern "C" EMSCRIPTEN_KEEPALIVE int ft_web_pref(const char* key) {
  const BrowserGame& b = state();
  return b.game ? b.game->session().prefs().read(key) : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int ft_web_saving() {
  return BrowserStorage::saving() ? 1 : 0;
}

GameSession* browserSession() {
  return state().game ? &state().game->session() : nullptr;
}

void runInBrowser(const WindowOptions& options, const Registry& registry, WindowPlayer player) {
  BrowserGame& b = state();
  b.options = options;
  b.makePlayer = std::move(player);
  // The browser paces frames to the display; the game's own pacing would only sleep.
  b.options.paced = false;
  b.registry = &registry;
  BrowserStorage::mount(&start);
}
