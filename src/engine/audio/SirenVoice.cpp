/*
 * Plays one wavetable voice whose pitch target flips on a sample count, while its level ramps to
 * the target set() chose.
 */
#include "engine/audio/SirenVoice.hpp"

#include <cmath>

namespace {
constexpr float kLevel = 0.3f;
constexpr float kGlideSeconds = 0.012f;
}  // namespace

SirenVoice::SirenVoice(const ToneTables& tables, float sampleRate)
    : tables_(tables),
      sampleRate_(sampleRate),
      toneSamples_(static_cast<int>(std::lround(kToneSeconds * sampleRate))),
      level_(kFadeInSeconds, kFadeOutSeconds, sampleRate),
      pitch_(kGlideSeconds, sampleRate) {}

void SirenVoice::set(bool on) {
  // Switched on again mid-fade, the cycle runs on and only the level turns back up.
  if (on && !active()) {
    high_ = true;
    toneLeft_ = toneSamples_;
    pitch_.jumpTo(kHighHz);
    phase_.reset();
  }
  level_.setTarget(on ? 1.0f : 0.0f);
}

void SirenVoice::render(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    if (--toneLeft_ < 0) {
      // This sample counts as the new tone's first, so each tone lasts 24000 samples at 48 kHz.
      toneLeft_ = toneSamples_ - 1;
      high_ = !high_;
      pitch_.setTarget(high_ ? kHighHz : kLowHz);
    }
    float wave = tables_.siren.at(phase_.advance(pitch_.next(), sampleRate_));
    out[i] = kLevel * level_.next() * wave;
  }
}
