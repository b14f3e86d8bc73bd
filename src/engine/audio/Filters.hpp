#pragma once

#include <cmath>
#include <numbers>

// The few filters the voices shape noise with. Coefficients come from the cutoff in Hz and
// the sample rate, so a sound is the same at 44.1 and 48 kHz.

// Coefficient of a one-pole low-pass: w / (1 + w) stands in for 1 - e^-w without an exp per
// sample and never passes 1, so a cutoff swept up to the Nyquist rate stays stable.
inline float onePoleCoeff(float cutoffHz, float sampleRate) {
  float w = 2.0f * std::numbers::pi_v<float> * cutoffHz / sampleRate;
  return w / (1.0f + w);
}

class LowPass {
 public:
  LowPass(float cutoffHz, float sampleRate) : a_(onePoleCoeff(cutoffHz, sampleRate)) {}

  void reset() { z_ = 0.0f; }
  float process(float x) {
    z_ += a_ * (x - z_);
    return z_;
  }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

class HighPass {
 public:
  HighPass(float cutoffHz, float sampleRate) : low_(cutoffHz, sampleRate) {}

  void reset() { low_.reset(); }
  float process(float x) { return x - low_.process(x); }

 private:
  LowPass low_;
};

// Band-pass of a two-pole state-variable filter (trapezoidal form, stable for any cutoff
// set between samples); its gain at the centre is 1.
class BandPass {
 public:
  BandPass(float centreHz, float q, float sampleRate) : q_(q), sampleRate_(sampleRate) {
    setCentre(centreHz);
  }

  void setCentre(float centreHz) {
    float g = std::tan(std::numbers::pi_v<float> * centreHz / sampleRate_);
    k_ = 1.0f / q_;
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  void reset() { ic1_ = ic2_ = 0.0f; }

  float process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return k_ * v1;
  }

 private:
  float q_;
  float sampleRate_;
  float k_ = 1.0f;
  float a1_ = 0.0f;
  float a2_ = 0.0f;
  float a3_ = 0.0f;
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};
