// The browser build's entry: the game's scripts registered, then the page drives the game.

#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/web/BrowserGame.hpp"

int main() {
  static Registry registry;
  registerGameScripts(registry);
  WindowOptions options;
  // The game's log goes to the browser's console.
  options.run.echoLog = true;
  runInBrowser(options, registry);
  return 0;
}
