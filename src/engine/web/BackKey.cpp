/*
 * Pushes a key-down and then a key-up of SDL's back key, so that one call makes a whole press.
 */
#include "engine/web/BackKey.hpp"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <initializer_list>

extern "C" EMSCRIPTEN_KEEPALIVE void ft_web_back() {
  for (Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}
