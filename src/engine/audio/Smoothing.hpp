#pragma once

#include <cmath>

// Parameter followers that run once per sample, so a value set once per game frame never
// reaches a voice as a step (a step in gain or pitch is heard as a click).

// Exponential glide towards a target: for continuous controls (speed, throttle, size).
class Smoother {
 public:
  Smoother(float seconds, float sampleRate)
      : coeff_(1.0f - std::exp(-1.0f / (seconds * sampleRate))) {}

  void setTarget(float target) { target_ = target; }
  void jumpTo(float value) { value_ = target_ = value; }
  float target() const { return target_; }
  float value() const { return value_; }

  float next() {
    float step = (target_ - value_) * coeff_;
    float moved = value_ + step;
    // Lands on the target once a step is too small to move the value, rather than stopping
    // just short of it, or creeping at zero through ever tinier (subnormal) numbers, which
    // many processors handle a hundred times slower.
    value_ = moved == value_ || std::fabs(step) < kLand ? target_ : moved;
    return value_;
  }

 private:
  static constexpr float kLand = 1.0e-9f;

  float coeff_;
  float value_ = 0.0f;
  float target_ = 0.0f;
};

// Straight-line move towards a target at a fixed rate, reaching it exactly: for fades that
// must end in true silence (start/stop envelopes, the master volume).
class Ramp {
 public:
  Ramp(float upSeconds, float downSeconds, float sampleRate)
      : up_(1.0f / (upSeconds * sampleRate)), down_(1.0f / (downSeconds * sampleRate)) {}

  void setTarget(float target) { target_ = target; }
  void jumpTo(float value) { value_ = target_ = value; }
  float target() const { return target_; }
  float value() const { return value_; }
  bool settled() const { return value_ == target_; }

  float next() {
    if (value_ < target_) {
      value_ = std::fmin(value_ + up_, target_);
    } else if (value_ > target_) {
      value_ = std::fmax(value_ - down_, target_);
    }
    return value_;
  }

 private:
  float up_;    // per sample, rising
  float down_;  // per sample, falling
  float value_ = 0.0f;
  float target_ = 0.0f;
};
