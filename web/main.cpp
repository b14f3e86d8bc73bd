// The browser build's entry: the game's scripts registered, then the page drives the game.
// The page passes the parameters of its address as arguments (web/README.md): --graphics fast
// or full picks the picture (else the driver does), and for tests --autopilot touch plays
// every level that opens by fingers on the canvas, --scene NAME starts in that scene of the
// build list.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "PageAutopilot.hpp"
#include "app/Autopilot.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/web/BrowserGame.hpp"

// Read by the browser tests: 1 while the level's success dialog shows, -1 while its failure
// dialog does, 0 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE int ft_web_result() {
  GameSession* session = browserSession();
  if (session == nullptr) return 0;
  if (resultDialogShown(session->world(), "dia_success").value_or(false)) return 1;
  if (resultDialogShown(session->world(), "dia_failed").value_or(false)) return -1;
  return 0;
}

int main(int argc, char** argv) {
  static Registry registry;
  registerGameScripts(registry);
  WindowOptions options;
  // The game's log goes to the browser's console.
  options.run.echoLog = true;
  options.graphics.reset();
  WindowPlayer player;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view name = argv[i];
    std::string_view value = argv[i + 1];
    if (name == "--scene") {
      options.run.scene = std::string(value);
    } else if (name == "--graphics" && graphicsNamed(value)) {
      options.graphics = graphicsNamed(value);
    } else if (name == "--autopilot" && value == "touch") {
      player = [](WindowedGame& game, InputSource& window) {
        return std::make_unique<PageAutopilot>(game, window);
      };
    } else {
      std::cerr
          << "web: the page's address asks for " << name << " " << value
          << ", which the page does not know (graphics=fast|full, autopilot=touch, scene=NAME)\n";
    }
  }
  runInBrowser(options, registry, std::move(player));
  return 0;
}
