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
    int fade = std::min(length, std::max(1, static_cast<int>(kEndFadeSeconds * sampleRate_)));
    s.fadeStart = s.end - fade;
    s.fadeStep = 1.0f / static_cast<float>(fade);
    s.decayMul = std::exp(-1.0f / (p.decay * sampleRate_));
    s.glideMul = std::pow(p.toHz / p.fromHz, 1.0f / static_cast<float>(length));
    s.hz = p.fromHz;
    s.env = 0.0f;
    s.phase.reset();
    s.low = 0.0f;
    end_ = std::max(end_, s.end);
  }
}

// Adds the part's samples that fall in this block, [at_, at_ + n).
void ShotVoice::addPart(const ShotPart& part, PartState& s, float* out, int n) {
  int from = std::max(0, s.begin - at_);
  int to = std::min(n, s.end - at_);
  if (from >= to) return;
  // The noise's cut-off glides slowly enough to be set once a block; the make-up gain keeps
  // the burst as loud at a low cut-off as at a high one.
  float lowCoeff = onePoleCoeff(s.hz, sampleRate_);
  float makeUp = std::sqrt((2.0f - lowCoeff) / lowCoeff);
  // Working copies: with the state in registers, the writes to `out` (which the compiler
  // must assume could alias it) do not force a reload every sample.
  float env = s.env;
  float hz = s.hz;
  float low = s.low;
  Phasor phase = s.phase;
  Noise noise = noise_;
  for (int i = from; i < to; ++i) {
    int t = at_ + i;
    env = t < s.attackEnd ? std::min(1.0f, env + s.attackStep) : env * s.decayMul;
    float fade = t < s.fadeStart ? 1.0f : static_cast<float>(s.end - t) * s.fadeStep;
    float wave = 0.0f;
    if (part.tone != nullptr) {
      wave = part.tone->at(phase.advance(hz, sampleRate_));
    } else {
      low += lowCoeff * (noise.next() - low);
      wave = low * makeUp;
    }
    hz *= s.glideMul;
    out[i] += part.level * env * fade * wave;
  }
  s.env = env;
  s.hz = hz;
  s.low = low;
  s.phase = phase;
  noise_ = noise;
}

void ShotVoice::render(float* out, int n) {
  std::fill(out, out + n, 0.0f);
  if (recipe_ == nullptr) return;
  int count = std::min(n, end_ - at_);
  for (int p = 0; p < recipe_->count; ++p)
    addPart(recipe_->parts[p], states_[p], out, count);
  at_ += count;
  if (at_ >= end_) recipe_ = nullptr;
}
