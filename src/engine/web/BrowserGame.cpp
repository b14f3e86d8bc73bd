#include "engine/web/BrowserGame.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <iostream>
#include <memory>
#include <string>

#include "engine/web/BrowserStorage.hpp"

// In web/library.js.
extern "C" void ft_web_first_frame_js();
extern "C" void ft_web_ended_js(int ok);

namespace {

struct BrowserGame {
  WindowOptions options;
  const Registry* registry = nullptr;
  std::unique_ptr<WindowedGame> game;
  // The prefs database's statement count when the folder was last saved; a commit raises it.
  // From 0, so the first frame also saves a database file that opening has just created.
  std::size_t savedStatements = 0;
  // Whether the saved-progress folder is mounted; without it nothing is saved.
  bool stored = false;
  bool drawn = false;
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

void frame() {
  BrowserGame& b = state();
  bool running = b.game->frame(std::cerr);
  // The world commits the prefs at the end of its frame; the folder follows.
  saveIfCommitted(b);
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
  if (!b.game) {
    ended(false);
    return;
  }
  if (!storageFailure.empty())
    b.game->session().log().write("prefs: the browser keeps no saved progress (" + storageFailure +
                                  "); progress lasts until the page is closed");
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &hidden);
  emscripten_set_main_loop(&frame, 0, EM_FALSE);
}

}  // namespace

void runInBrowser(const WindowOptions& options, const Registry& registry) {
  BrowserGame& b = state();
  b.options = options;
  // The browser paces frames to the display; the game's own pacing would only sleep.
  b.options.paced = false;
  b.registry = &registry;
  BrowserStorage::mount(&start);
}
