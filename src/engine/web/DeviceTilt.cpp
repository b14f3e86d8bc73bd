/*
 * Pushes one three-axis reading onto SDL's event queue as a sensor update with id -1.
 */
#include "engine/web/DeviceTilt.hpp"

#include <SDL2/SDL.h>
#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void ft_web_tilt(float x, float y, float z) {
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  e.sensor.which = -1;
  e.sensor.data[0] = x;
  e.sensor.data[1] = y;
  e.sensor.data[2] = z;
  SDL_PushEvent(&e);
}
