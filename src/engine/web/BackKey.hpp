#pragma once

// The browser's back gesture or button, as the device's back key (Escape to the game). The
// page keeps one history entry of its own and calls ft_web_back() when it is popped; these
// are the key's press and release, queued for the next frame's input.
extern "C" void ft_web_back();
