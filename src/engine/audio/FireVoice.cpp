/*
 * Builds a fire from one noise stream, whose white samples feed both the low-passed roar and the
 * high-passed crackles. start() clears the filters and lets the size glide up from zero. render()
 * scales every sample by that gliding size.
 */
#include "engine/audio/FireVoice.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRoarHz = 160.0f;
constexpr float kSnapHz = 1800.0f;
constexpr float kRoarLevel = 0.16f;
constexpr float kCrackleLevel = 0.5f;
// Crackles per second, for a tiny and for the largest fire.
constexpr float kMinCrackles = 3.0f;
constexpr float kMaxCrackles = 28.0f;
constexpr float kSilent = 1.0e-4f;
}  // namespace

FireVoice::FireVoice(float sampleRate)
    : sampleRate_(sampleRate),
      roarGain_(std::sqrt(sampleRate / kRoarHz)),
      size_(0.25f, sampleRate),
      noise_(1u),
      roar1_(kRoarHz, sampleRate),
      roar2_(kRoarHz, sampleRate),
      snap_(kSnapHz, sampleRate),
      flicker_(0.55f, 1.0f, static_cast<int>(0.08f * sampleRate), 25.0f / sampleRate) {}

void FireVoice::start(uint32_t seed, float size) {
  noise_.reseed(seed);
  roar1_.reset();
  roar2_.reset();
  snap_.reset();
  crackle_ = 0.0f;
  size_.jumpTo(0.0f);
  size_.setTarget(size);
}

void FireVoice::render(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    float size = size_.next();
    // Chance per sample: at size 0.5 and 48 kHz it is 15.5 / 48000, about one in 3100.
    float chance = (kMinCrackles + (kMaxCrackles - kMinCrackles) * size) / sampleRate_;
    if (noise_.unit() < chance) {
      // Taking the larger keeps a weaker new crackle from cutting down a louder one still ringing;
      // the decay is replaced either way.
      crackle_ = std::max(crackle_, 0.3f + 0.7f * noise_.unit());
      float seconds = 0.0015f + 0.006f * noise_.unit();
      crackleDecay_ = std::exp(-1.0f / (seconds * sampleRate_));
    }
    float white = noise_.next();
    float roar = roarGain_ * roar2_.process(roar1_.process(white)) * flicker_.next(noise_);
    float crack = snap_.process(white) * crackle_;
    // Zero once inaudible: a decay left running would sink into slow subnormal numbers.
    crackle_ = crackle_ > kSilent ? crackle_ * crackleDecay_ : 0.0f;
    out[i] = size * (kRoarLevel * roar + kCrackleLevel * crack);
  }
  // The glide only creeps towards zero, taking some 2.3 s from full size to pass kSilent; this
  // jump then lets active() turn false.
  if (size_.target() == 0.0f && size_.value() < kSilent) size_.jumpTo(0.0f);
}
