#pragma once

#include <SDL2/SDL_video.h>

// The accelerometer's reading across the screen, as the player's controls take tilt: positive
// when the screen's right side is lowered, in m/s².
//
// The reading is along the device's own axes (x to its right and y to its top, held upright),
// whichever way the screen is turned, so which of them runs across the screen depends on the
// display's orientation: in the usual landscape (the device's top on the left) the screen's
// right is the device's -y, with its top on the right it is +y. A display that cannot tell its
// orientation is read top on the right: the browser page hands its reading turned that way.
float sidewaysTilt(SDL_DisplayOrientation orientation, const float reading[3]);
