#pragma once

#include "engine/audio/Filters.hpp"
#include "engine/audio/Noise.hpp"
#include "engine/audio/Smoothing.hpp"

// The hose's hiss while spraying: band-passed noise with a thin layer of high "air", churned
// by a slow wobble. Intensity (0..1) raises both the level and the brightness; turning the
// hose on or off fades rather than cuts.
class WaterVoice {
 public:
  explicit WaterVoice(float sampleRate);

  void set(bool on, float intensity);
  // Silent at once, for when nothing is being heard anyway.
  void stop() { gate_.jumpTo(0.0f); }
  bool active() const { return gate_.target() > 0.0f || gate_.value() > 0.0f; }
  // Overwrites `out` with `n` samples.
  void render(float* out, int n);

 private:
  Ramp gate_;
  Smoother intensity_;
  Noise noise_;
  BandPass body_;
  HighPass air_;
  Wobble churn_;
};
