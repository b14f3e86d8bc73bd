/*
 * Renders the hose sound one sample at a time: a single white noise source runs through two
 * filters, and their sum is scaled by the on/off gate, the gliding intensity and a wobble.
 */
#include "engine/audio/WaterVoice.hpp"

namespace {
constexpr float kLevel = 0.5f;
constexpr float kLowCentreHz = 1400.0f;   // a trickle
constexpr float kHighCentreHz = 3800.0f;  // full jet
constexpr float kAirHz = 6000.0f;
}  // namespace

WaterVoice::WaterVoice(float sampleRate)
    : gate_(0.1f, 0.25f, sampleRate),
      intensity_(0.1f, sampleRate),
      noise_(0x5EED0002u),
      body_(kLowCentreHz, 0.8f, sampleRate),
      air_(kAirHz, sampleRate),
      churn_(0.7f, 1.0f, static_cast<int>(0.045f * sampleRate), 40.0f / sampleRate) {}

void WaterVoice::set(bool on, float intensity) {
  // From silence the intensity starts at its new value, so the fade-in does not also glide away
  // from the last spray's.
  if (on && !active()) intensity_.jumpTo(intensity);
  gate_.setTarget(on ? 1.0f : 0.0f);
  intensity_.setTarget(intensity);
}

void WaterVoice::render(float* out, int n) {
  // The centre moves once per block: the intensity glides slowly, so that is smooth enough.
  float intensity = intensity_.value();
  // Intensity 0.5 gives 1400 + 2400 * 0.5 = 2600 Hz.
  body_.setCentre(kLowCentreHz + (kHighCentreHz - kLowCentreHz) * intensity);
  for (int i = 0; i < n; ++i) {
    float white = noise_.next();
    float hiss = body_.process(white) + 0.3f * air_.process(white);
    float churn = churn_.next(noise_);
    out[i] = kLevel * gate_.next() * intensity_.next() * churn * hiss;
  }
}
