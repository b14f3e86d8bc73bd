#pragma once

#include "engine/registry/Registry.hpp"
#include "engine/window/WindowedGame.hpp"

// The game in a web page: the saved progress is loaded first, then the windowed game opens on
// the page's canvas (WebGL 2 through SDL, which sizes it to the canvas's place on the page
// times the device pixel ratio). Each browser frame takes the game's fixed steps that the real
// time since the last one owes (RealTimeSteps) and draws the last. Returns at once; the
// browser drives the frames. `registry` must outlive the page.
//
// The page is told through its Module object: onFirstFrame() after the first frame is drawn,
// onGameEnded(ok) when the game quits or cannot start, onTiltWanted(on) when the truck starts
// or stops steering by tilt.
//
// With `player`, the game plays it once open (WindowedGame::play).
void runInBrowser(const WindowOptions& options, const Registry& registry, WindowPlayer player = {});

// The game's session once it is open; null before.
GameSession* browserSession();
