#pragma once

#include "platform/Time.hpp"

// Frame time. Scaled time is kept in double so that schedules computed from it stay exact
// over long runs; the game reads 32-bit values.
class Clock final : public Time {
 public:
  explicit Clock(float frameSeconds) : frameSeconds_(frameSeconds) {}

  float deltaTime() const override { return delta_; }
  float unscaledDeltaTime() const override { return frameSeconds_; }
  float time() const override { return static_cast<float>(now_); }
  float timeScale() const override { return scale_; }
  void setTimeScale(float scale) override { scale_ = scale > 0.0f ? scale : 0.0f; }
  long frameCount() const override { return frames_; }

  double now() const { return now_; }
  void setFrameSeconds(float seconds) { frameSeconds_ = seconds; }
  // Starts a frame with the time scale as last written.
  void advance() {
    delta_ = frameSeconds_ * scale_;
    now_ += static_cast<double>(delta_);
    ++frames_;
  }

 private:
  float frameSeconds_;
  float scale_ = 1.0f;
  float delta_ = 0.0f;
  double now_ = 0.0;
  long frames_ = 0;
};
