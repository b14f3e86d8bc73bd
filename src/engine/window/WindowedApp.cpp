#include "engine/window/WindowedApp.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

WindowedApp::WindowedApp(Log& log) : log_(log), opener_(log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.write(std::string("audio: no audio device (") + SDL_GetError() + "); sound stays off");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &WindowedApp::mix;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    log_.write(std::string("audio: no audio device (") + SDL_GetError() + "); sound stays off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

WindowedApp::~WindowedApp() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SDL_EnableScreenSaver();
}

// Runs on SDL's audio thread. The game has no sounds yet: the device plays silence, and the
// listener volume waits for the first mixer.
void WindowedApp::mix(void*, uint8_t* stream, int bytes) {
  std::memset(stream, 0, static_cast<size_t>(bytes));
}

void WindowedApp::quit() {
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
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}
