#pragma once

#include "engine/audio/Smoothing.hpp"
#include "engine/audio/Wavetable.hpp"

// The two-tone siren: a bright horn tone alternating between a high and a low pitch, each
// held for kToneSeconds, looping for as long as it is on. Switching it on fades it in from
// the high tone; switching it off fades it out wherever it is in the cycle.
class SirenVoice {
 public:
  static constexpr float kHighHz = 600.0f;
  static constexpr float kLowHz = 450.0f;
  static constexpr float kToneSeconds = 0.5f;
  static constexpr float kFadeInSeconds = 0.15f;
  static constexpr float kFadeOutSeconds = 0.35f;

  SirenVoice(const ToneTables& tables, float sampleRate);

  void set(bool on);
  // Silent at once, for when nothing is being heard anyway.
  void stop() { level_.jumpTo(0.0f); }
  bool active() const { return level_.target() > 0.0f || level_.value() > 0.0f; }
  // Overwrites `out` with `n` samples.
  void render(float* out, int n);

 private:
  const ToneTables& tables_;
  float sampleRate_;
  int toneSamples_;
  int toneLeft_ = 0;
  bool high_ = true;
  Ramp level_;
  // A short glide between the tones, as a real horn's pitch cannot jump.
  Smoother pitch_;
  Phasor phase_;
};
