#pragma once

#include <ostream>

// Before a window is opened: false, with one line on `err` naming --headless, when there is no
// display to open it on. SDL falls back to drawing into memory when no display answers, and
// the game would then run unseen for ever; that is only wanted when SDL_VIDEODRIVER asks for
// it ("offscreen", as the window tests do). A missing audio device gives one quiet line on
// `err` and sound stays off, without the audio libraries' own complaints.
bool desktopReady(std::ostream& err);
