#include "app/DesktopCheck.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs `probe` with standard error sent nowhere: the video and audio libraries SDL tries in
// turn print their failures there, several lines each, though SDL reports them itself.
template <class Probe>
auto quietly(Probe probe) {
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  auto result = probe();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return result;
}

bool asked(const char* variable, const char* value) {
  const char* v = std::getenv(variable);
  return v != nullptr && std::strcmp(v, value) == 0;
}

bool windowOpens() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool real = driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
              std::strcmp(driver, "dummy") != 0;
  bool opens = real || asked("SDL_VIDEODRIVER", "offscreen");
  if (opens) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    opens = w != nullptr;
    if (w != nullptr) SDL_DestroyWindow(w);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return opens;
}

bool audioOpens() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device != 0;
}

}  // namespace

bool desktopReady(std::ostream& err) {
  if (!quietly(windowOpens)) {
    err << "firetruck: no display to open a window on; play without one with --headless\n";
    return false;
  }
  if (!quietly(audioOpens)) {
    err << "audio: no audio device; sound stays off\n";
    // The silent driver: the game has no device to play on, and the real drivers would only
    // repeat their complaints when the game opens its own.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  return true;
}
