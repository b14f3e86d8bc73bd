#pragma once

#include <array>
#include <initializer_list>

// One period of a tone built from a few sine harmonics, read with linear interpolation. The
// harmonics are few and low, so nothing folds back above the Nyquist rate at the pitches the
// voices play, and a table read is far cheaper than the sines it replaces.
class Wavetable {
 public:
  static constexpr int kSize = 2048;

  // Amplitude of harmonic 1, 2, 3, ...; the period is scaled to a peak of 1.
  explicit Wavetable(std::initializer_list<float> harmonics);

  // `phase` in [0, 1).
  float at(float phase) const {
    float x = phase * kSize;
    int i = static_cast<int>(x);
    float frac = x - static_cast<float>(i);
    return samples_[i] + (samples_[i + 1] - samples_[i]) * frac;
  }

 private:
  std::array<float, kSize + 1> samples_{};
};

// Phase of an oscillator in cycles, kept in [0, 1).
class Phasor {
 public:
  void reset() { phase_ = 0.0f; }
  float advance(float hz, float sampleRate) {
    phase_ += hz / sampleRate;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return phase_;
  }

 private:
  float phase_ = 0.0f;
};

// The tones the voices share, built once with the mixer (never on the audio thread).
struct ToneTables {
  ToneTables();

  Wavetable sine;
  // Strong fundamental and slowly falling harmonics up to the 14th: a low growl that keeps
  // some body between 300 Hz and 2 kHz, where a phone's speaker still plays.
  Wavetable engine;
  Wavetable siren;  // odd harmonics: a bright, horn-like square
  Wavetable chime;  // square-ish for the coin's blip
  Wavetable bell;   // sine with a little second and third harmonic
  Wavetable soft;   // near-triangle for the failure figure
};
