#include "engine/audio/EngineVoice.hpp"

namespace {
constexpr float kIdleHz = 32.0f;
constexpr float kSpeedHz = 88.0f;     // added at full speed
constexpr float kThrottleHz = 14.0f;  // added at full throttle: the engine revs under load
constexpr float kGrowlHz = 380.0f;
// Below this the fading engine is taken as silent and stops costing anything.
constexpr float kSilent = 1.0e-4f;
}  // namespace

EngineVoice::EngineVoice(const ToneTables& tables, float sampleRate)
    : tables_(tables),
      sampleRate_(sampleRate),
      speed_(0.15f, sampleRate),
      throttle_(0.08f, sampleRate),
      level_(0.1f, sampleRate),
      noise_(0x5EED0001u),
      growl_(kGrowlHz, sampleRate) {}

float EngineVoice::pitchHz(float speed, float throttle) {
  return kIdleHz + kSpeedHz * speed + kThrottleHz * throttle;
}

float EngineVoice::loudness(float speed, float throttle) {
  return 0.12f + 0.1f * throttle + 0.08f * speed;
}

void EngineVoice::set(bool running, float speed, float throttle) {
  // A silent engine starts from the new settings instead of gliding up from the old ones.
  if (running && !active()) {
    speed_.jumpTo(speed);
    throttle_.jumpTo(throttle);
  }
  running_ = running;
  speed_.setTarget(speed);
  throttle_.setTarget(throttle);
  level_.setTarget(running ? loudness(speed, throttle) : 0.0f);
}

void EngineVoice::render(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    float throttle = throttle_.next();
    float hz = pitchHz(speed_.next(), throttle);
    float wave = tables_.engine.at(crank_.advance(hz, sampleRate_));
    float firing = 1.0f + 0.2f * tables_.sine.at(firing_.advance(0.5f * hz, sampleRate_));
    // The growl comes in pulses with the crank, louder under throttle.
    float growl = growl_.process(noise_.next()) * (0.3f + 0.9f * throttle) * (1.0f + wave);
    out[i] = level_.next() * (wave * firing + growl);
  }
  if (!running_ && level_.value() < kSilent) level_.jumpTo(0.0f);
}
