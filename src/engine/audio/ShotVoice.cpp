#include "engine/audio/ShotVoice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/Filters.hpp"

namespace {
// Every part ends with this fade, so a part cut while still sounding does not click.
constexpr float kEndFadeSeconds = 0.004f;
}  // namespace

float ShotRecipe::seconds() const {
  float last = 0.0f;
  for (int i = 0; i < count; ++i)
    last = std::max(last, parts[i].start + parts[i].length);
  return last;
}

void ShotVoice::start(const ShotRecipe& recipe, uint32_t seed) {
  recipe_ = &recipe;
  noise_.reseed(seed);
  at_ = 0;
  end_ = 0;
  for (int i = 0; i < recipe.count; ++i) {
    const ShotPart& p = recipe.parts[i];
    PartState& s = states_[i];
    int length = std::max(1, static_cast<int>(std::lround(p.length * sampleRate_)));
    int attack = std::max(1, static_cast<int>(std::lround(p.attack * sampleRate_)));
    s.begin = static_cast<int>(std::lround(p.start * sampleRate_));
    s.end = s.begin + length;
    s.attackEnd = s.begin + attack;
    s.attackStep = 1.0f / static_cast<float>(attack);
    s.decayMul = std::exp(-1.0f / (p.decay * sampleRate_));
    s.glideMul = std::pow(p.toHz / p.fromHz, 1.0f / static_cast<float>(length));
    s.hz = p.fromHz;
    s.env = 0.0f;
    s.phase.reset();
    s.low = 0.0f;
    end_ = std::max(end_, s.end);
  }
}

float ShotVoice::renderPart(const ShotPart& part, PartState& s) {
  if (at_ < s.begin || at_ >= s.end) return 0.0f;
  if (at_ < s.attackEnd) {
    s.env = std::min(1.0f, s.env + s.attackStep);
  } else {
    s.env *= s.decayMul;
  }
  float fade = std::min(1.0f, static_cast<float>(s.end - at_) / (kEndFadeSeconds * sampleRate_));
  float wave = 0.0f;
  if (part.tone != nullptr) {
    wave = part.tone->at(s.phase.advance(s.hz, sampleRate_));
  } else {
    // The make-up gain keeps the burst as loud at a low cut-off as at a high one.
    float a = onePoleCoeff(s.hz, sampleRate_);
    s.low += a * (noise_.next() - s.low);
    wave = s.low * std::sqrt((2.0f - a) / a);
  }
  s.hz *= s.glideMul;
  return part.level * s.env * fade * wave;
}

void ShotVoice::render(float* out, int n) {
  int i = 0;
  for (; i < n && at_ < end_; ++i, ++at_) {
    float sum = 0.0f;
    for (int p = 0; p < recipe_->count; ++p)
      sum += renderPart(recipe_->parts[p], states_[p]);
    out[i] = sum;
  }
  std::fill(out + i, out + n, 0.0f);
  if (at_ >= end_) recipe_ = nullptr;
}
