#pragma once

#include "engine/audio/Filters.hpp"
#include "engine/audio/Noise.hpp"
#include "engine/audio/Smoothing.hpp"
#include "engine/audio/Wavetable.hpp"

// The truck's engine: a harmonic rumble whose pitch and loudness follow road speed and
// throttle, with a half-order wobble (the firing of the cylinders) and a throttle growl of
// low noise. Speed and throttle glide per sample, so no frame-to-frame step is heard.
class EngineVoice {
 public:
  EngineVoice(const ToneTables& tables, float sampleRate);

  // Fundamental of the rumble, Hz; speed and throttle in 0..1.
  static float pitchHz(float speed, float throttle);
  // Level of the rumble before mixing.
  static float loudness(float speed, float throttle);

  void set(bool running, float speed, float throttle);
  // Silent at once, for when nothing is being heard anyway.
  void stop() {
    running_ = false;
    level_.jumpTo(0.0f);
  }
  bool active() const { return running_ || level_.value() > 0.0f; }
  // Overwrites `out` with `n` samples.
  void render(float* out, int n);

 private:
  const ToneTables& tables_;
  float sampleRate_;
  bool running_ = false;
  Smoother speed_;
  Smoother throttle_;
  Smoother level_;
  Phasor crank_;
  Phasor firing_;
  Noise noise_;
  LowPass growl_;
};
