#include "engine/window/SensorTilt.hpp"

float sidewaysTilt(SDL_DisplayOrientation orientation, const float reading[3]) {
  // At rest the accelerometer reads the push against gravity, up: lowering the screen's right
  // side makes the reading along the screen's right negative.
  switch (orientation) {
    case SDL_ORIENTATION_PORTRAIT:
      return -reading[0];
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return reading[0];
    case SDL_ORIENTATION_LANDSCAPE:
      return reading[1];
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
    case SDL_ORIENTATION_UNKNOWN:
      break;
  }
  return -reading[1];
}
