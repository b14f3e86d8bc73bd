#pragma once

#include <cstdint>

#include "platform/Log.hpp"

class AudioMixer;

// The sound card, fed by the mixer from SDL's audio thread: 48 kHz stereo float (SDL converts
// where the card wants another format). When no device can be opened, one line goes to the
// log and the game carries on without sound. Only a windowed run makes one.
class AudioDevice {
 public:
  AudioDevice(AudioMixer& mixer, Log& log);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool opened() const { return device_ != 0; }

 private:
  static void fill(void* mixer, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
};
