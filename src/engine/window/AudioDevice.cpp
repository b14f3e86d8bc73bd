#include "engine/window/AudioDevice.hpp"

#include <SDL2/SDL.h>

#include <string>

#include "engine/audio/AudioMixer.hpp"

namespace {
// About 10 ms a callback: short enough that a one-shot lands with its frame.
constexpr Uint16 kCallbackFrames = 512;
}  // namespace

AudioDevice::AudioDevice(AudioMixer& mixer, Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.write(std::string("audio: no audio device (") + SDL_GetError() + "); sound stays off");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = kCallbackFrames;
  want.callback = &AudioDevice::fill;
  want.userdata = &mixer;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    log.write(std::string("audio: no audio device (") + SDL_GetError() + "); sound stays off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ == 0) return;
  // Closing waits for a callback under way, so the mixer is never used after this returns.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's audio thread. With no format changes allowed, SDL hands over exactly what was asked
// for: interleaved stereo floats.
void AudioDevice::fill(void* mixer, uint8_t* stream, int bytes) {
  int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
  static_cast<AudioMixer*>(mixer)->render(reinterpret_cast<float*>(stream), frames);
}
