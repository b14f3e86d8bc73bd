#pragma once

#include "engine/registry/Registry.hpp"
#include "engine/window/WindowedGame.hpp"

// The game in a web page: the saved progress is loaded first, then the windowed game opens on
// the page's canvas (WebGL 2 through SDL, which sizes it to the canvas's place on the page
// times the device pixel ratio) and plays one game frame per browser frame. Returns at once;
// the browser drives the frames. `registry` must outlive the page.
//
// The page is told through its Module object: onFirstFrame() after the first frame is drawn,
// onGameEnded(ok) when the game quits or cannot start.
void runInBrowser(const WindowOptions& options, const Registry& registry);
