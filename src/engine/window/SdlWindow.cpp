/*
 * Owns SDL's video subsystem, the window and its OpenGL context, made in that order and released
 * in reverse. The rest reports sizes in drawable pixels, scales window coordinates to them and
 * presents frames.
 */
#include "engine/window/SdlWindow.hpp"

#include <SDL2/SDL.h>

#include <stdexcept>

SdlWindow::SdlWindow(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("window: SDL cannot start its video: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  // In the browser the context is WebGL 2, which SDL asks for as OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // SDL reads the attributes above when it creates the window, so they must be set before this
  // call.
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    // Copied before the cleanup, whose own SDL calls may replace the error text.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("window: SDL cannot open a window: " + why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    std::string why = SDL_GetError();
    // A constructor that throws gets no destructor call, so what was made so far is undone here.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("window: no OpenGL 3.3 core context: " + why);
  }
  synced_ = SDL_GL_SetSwapInterval(1) == 0;
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::drawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::toDrawable(float& x, float& y) const {
  int w = 0;
  int h = 0;
  int dw = 0;
  int dh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // A window 1280 wide with a surface of 2560 doubles x. A zero size leaves the value as it is
  // instead of dividing by zero.
  if (w > 0) x *= static_cast<float>(dw) / static_cast<float>(w);
  if (h > 0) y *= static_cast<float>(dh) / static_cast<float>(h);
}

void SdlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

int SdlWindow::display() const {
  return SDL_GetWindowDisplayIndex(window_);
}
