/*
 * Carries out the game's requests to its host; quitting only sets a flag, which the frame loop
 * polls.
 */
#include "engine/window/WindowedApp.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/AudioMixer.hpp"

WindowedApp::WindowedApp(Log& log, AudioMixer& mixer) : log_(log), mixer_(mixer), opener_(log) {
  mixer_.setMasterVolume(volume_);
}

WindowedApp::~WindowedApp() {
  SDL_EnableScreenSaver();
}

void WindowedApp::quit() {
  // Repeated requests are logged once.
  if (!quit_) log_.write("app: quit requested");
  quit_ = true;
}

void WindowedApp::openUrl(std::string_view url) {
  opener_.reap();
  opener_.open(url);
}

void WindowedApp::keepScreenAwake(bool awake) {
  if (awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void WindowedApp::setListenerVolume(float volume) {
  // Clamped before it is stored, so the volume read back is the one the mixer got.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  mixer_.setMasterVolume(volume_);
}
