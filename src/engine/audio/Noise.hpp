#pragma once

#include <cstdint>

// Seeded white noise (xorshift32): the same seed gives the same samples on every run, so a mix
// is reproducible to the byte.
class Noise {
 public:
  explicit Noise(uint32_t seed) { reseed(seed); }

  // Zero would lock xorshift at zero forever.
  void reseed(uint32_t seed) { state_ = seed != 0 ? seed : 0x9E3779B9u; }

  // Uniform in [-1, 1).
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

  // Uniform in [0, 1).
  float unit() { return next() * 0.5f + 0.5f; }

 private:
  uint32_t state_ = 0;
};

// A slow random wobble between `low` and `high`: a new level every `holdSamples`, glided into
// with a one-pole step, so flames flicker and water churns without any audible stepping.
class Wobble {
 public:
  Wobble(float low, float high, int holdSamples, float glide)
      : low_(low), high_(high), hold_(holdSamples), glide_(glide), value_(high), target_(high) {}

  float next(Noise& noise) {
    if (--countdown_ <= 0) {
      countdown_ = hold_;
      target_ = low_ + (high_ - low_) * noise.unit();
    }
    value_ += (target_ - value_) * glide_;
    return value_;
  }

 private:
  float low_;
  float high_;
  int hold_;
  float glide_;  // fraction of the way to the new level per sample
  float value_;
  float target_;
  int countdown_ = 0;
};
