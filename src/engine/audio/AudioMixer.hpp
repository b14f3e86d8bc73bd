#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/EngineVoice.hpp"
#include "engine/audio/FireVoice.hpp"
#include "engine/audio/ShotVoice.hpp"
#include "engine/audio/SirenVoice.hpp"
#include "engine/audio/Smoothing.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SpscQueue.hpp"
#include "engine/audio/WaterVoice.hpp"
#include "engine/audio/Wavetable.hpp"

// What the game holds a loop at, written once a frame. Fields a loop does not use are ignored;
// values out of range are taken at the nearest end, and a NaN as 0.
struct LoopParams {
  bool on = false;
  float gain = 1.0f;      // 0..1, before the master volume
  float pan = 0.0f;       // -1 left … 1 right
  float distance = 0.0f;  // metres from the listener; nearer than kNearMetres is full level
  float speed = 0.0f;     // engine: road speed, 0..1
  float throttle = 0.0f;  // engine: 0..1
  float amount = 0.0f;    // water: spray, 0..1; fire: size, 0..1
};

// The game's sound: four loops and a few one-shots at a time, mixed to interleaved stereo
// float at 48 kHz.
//
// Two threads meet here. The game thread calls setLoop, play, setMasterVolume and setEnabled;
// the audio thread calls render. Loop settings and the volume are atomics, read once per
// render; one-shots travel through a lock-free queue. render never locks or allocates.
//
// Every change is heard without a click: voices glide their parameters per sample, loop gains
// glide over a block, and the master volume fades over kFadeSeconds. Once that fade has
// reached zero (volume 0 or sound switched off), render writes exact zeros and does no other
// work; one-shots asked for meanwhile are dropped, never played late.
//
// It holds its tone tables (some 55 KB in all): make one for the game, on the heap.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr int kMaxShots = 8;      // at once; a ninth replaces the oldest
  static constexpr int kQueuedShots = 32;  // waiting for the audio thread
  static constexpr float kFadeSeconds = 0.01f;
  static constexpr float kNearMetres = 4.0f;

  // Full level up close, then falling as 1/distance (6 dB each time the distance doubles).
  static float attenuation(float metres) {
    return metres <= kNearMetres ? 1.0f : kNearMetres / metres;
  }

  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Game thread.
  void setLoop(Loop loop, const LoopParams& params);
  // False when too many shots wait for the audio thread (it is not running): the shot is
  // dropped.
  bool play(OneShot shot, float gain = 1.0f, float pan = 0.0f);
  void setMasterVolume(float volume);  // the listener volume, 0..1
  void setEnabled(bool on);

  // Audio thread: `frames` stereo frames (2 × frames floats), every sample in [-1, 1].
  void render(float* out, int frames);

  // Voices still sounding after the last render (any thread).
  int sounding() const { return sounding_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kBlock = 256;  // frames mixed at a time

  struct LoopSlot {
    std::atomic<bool> on{false};
    std::atomic<float> gain{1.0f};
    std::atomic<float> pan{0.0f};
    std::atomic<float> distance{0.0f};
    std::atomic<float> speed{0.0f};
    std::atomic<float> throttle{0.0f};
    std::atomic<float> amount{0.0f};
  };
  struct ShotRequest {
    OneShot shot = OneShot::Button;
    float gain = 0.0f;
    float pan = 0.0f;
  };
  struct Stereo {
    float left = 0.0f;
    float right = 0.0f;
  };

  static Stereo panned(float gain, float pan);
  void takeShots(bool silent);
  void applyLoops();
  void stopLoopsHeldOff();
  void mixBlock(float* out, int n);
  bool loopActive(Loop loop) const;
  int stillSounding() const;
  void addLoop(Loop loop, float* out, int n);
  void addShot(int slot, float* out, int n);

  ToneTables tables_;
  std::array<ShotRecipe, kOneShotCount> recipes_;
  EngineVoice engine_;
  SirenVoice siren_;
  WaterVoice water_;
  FireVoice fire_;
  std::array<ShotVoice, kMaxShots> shots_;
  std::array<Stereo, kMaxShots> shotGain_{};
  std::array<uint64_t, kMaxShots> shotOrder_{};  // when each slot's shot started
  uint64_t shotsStarted_ = 0;
  uint32_t seeds_ = 1;  // one per fire and shot, so a run replays to the sample

  std::array<LoopSlot, kLoopCount> loops_;
  std::array<Stereo, kLoopCount> loopGain_{};    // what the last block ended at
  std::array<Stereo, kLoopCount> loopTarget_{};  // what this render glides to
  SpscQueue<ShotRequest, kQueuedShots> requests_;
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> enabled_{true};
  std::atomic<int> sounding_{0};

  Ramp master_;
  bool started_ = false;
  std::array<float, kBlock> mono_{};
};
