#pragma once

#include <cstdint>

#include "engine/audio/Filters.hpp"
#include "engine/audio/Noise.hpp"
#include "engine/audio/Smoothing.hpp"

// A burning fire: a low flickering roar of twice low-passed noise, and crackles — short
// bursts of bright noise at random moments, more often the bigger the fire. Size (0..1)
// scales both; a fire put out (size 0) fades away. Distance is the mixer's business.
class FireVoice {
 public:
  explicit FireVoice(float sampleRate);

  // A fresh fire; the seed makes each fire crackle its own way, the same way every run.
  void start(uint32_t seed, float size);
  void setSize(float size) { size_.setTarget(size); }
  // Silent at once, for when nothing is being heard anyway.
  void stop() { size_.jumpTo(0.0f); }
  bool active() const { return size_.target() > 0.0f || size_.value() > 0.0f; }
  // Overwrites `out` with `n` samples.
  void render(float* out, int n);

 private:
  float sampleRate_;
  float roarGain_;  // makes up for what the low-passes take, at any sample rate
  Smoother size_;
  Noise noise_;
  LowPass roar1_;
  LowPass roar2_;
  HighPass snap_;
  Wobble flicker_;
  float crackle_ = 0.0f;       // envelope of the current crackle
  float crackleDecay_ = 0.0f;  // per sample
};
