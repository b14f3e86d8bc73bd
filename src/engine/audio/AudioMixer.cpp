/*
 * Mixes looping sounds and one-shot sounds into interleaved stereo, a block at a time. The game's
 * side only leaves values in atomics and shot requests in a queue; render() picks them up at its
 * start, so a change is heard from the next render on. From there each voice renders mono into a
 * shared scratch buffer, is added to the output with its left and right gains, and the sum goes
 * through the master volume and a soft clip. Once the master has faded to zero, mixing is skipped
 * and waiting shots are thrown away.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/audio/ShotRecipes.hpp"
#include "engine/audio/SoftClip.hpp"

namespace {
constexpr float kRate = static_cast<float>(AudioMixer::kSampleRate);

size_t at(Loop loop) {
  return static_cast<size_t>(loop);
}

// The game's numbers into range; a NaN, which would poison the whole mix, becomes `otherwise`.
float within(float x, float low, float high, float otherwise) {
  return std::isnan(x) ? otherwise : std::clamp(x, low, high);
}

template <size_t... I>
std::array<ShotVoice, sizeof...(I)> makeShots(std::index_sequence<I...>) {
  // Makes one voice per slot, each given the rate; the index serves only to repeat the expression.
  return {((void)I, ShotVoice(kRate))...};
}
}  // namespace

// Members are initialised in the order they are declared, so tables_ has to be declared before the
// recipes and voices built from it.
AudioMixer::AudioMixer()
    : recipes_(makeShotRecipes(tables_)),
      engine_(tables_, kRate),
      siren_(tables_, kRate),
      water_(kRate),
      fire_(kRate),
      shots_(makeShots(std::make_index_sequence<kMaxShots>())),
      master_(kFadeSeconds, kFadeSeconds, kRate) {
  master_.jumpTo(1.0f);
}

void AudioMixer::setLoop(Loop loop, const LoopParams& p) {
  LoopSlot& s = loops_[at(loop)];
  constexpr float kFar = std::numeric_limits<float>::infinity();
  // A NaN gain becomes 0 and so silences the loop. Distance has no upper limit, and infinity is
  // accepted.
  s.gain.store(within(p.gain, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
  s.pan.store(within(p.pan, -1.0f, 1.0f, 0.0f), std::memory_order_relaxed);
  s.distance.store(within(p.distance, 0.0f, kFar, 0.0f), std::memory_order_relaxed);
  s.speed.store(within(p.speed, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
  s.throttle.store(within(p.throttle, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
  s.amount.store(within(p.amount, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
  // Last, releasing the values above with it.
  s.on.store(p.on, std::memory_order_release);
}

bool AudioMixer::play(OneShot shot, float gain, float pan) {
  // Nothing sounds yet: the request waits in the queue until a render takes it. The result is the
  // queue's answer to the push.
  return requests_.push({shot, within(gain, 0.0f, 1.0f, 0.0f), within(pan, -1.0f, 1.0f, 0.0f)});
}

void AudioMixer::setMasterVolume(float volume) {
  volume_.store(within(volume, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
}

void AudioMixer::setEnabled(bool on) {
  enabled_.store(on, std::memory_order_relaxed);
}

// Constant power: a sound panned from side to side keeps its loudness.
AudioMixer::Stereo AudioMixer::panned(float gain, float pan) {
  // Pan -1..1 maps to an angle of 0 to a quarter turn. In the centre both sides get 0.707 of the
  // gain, and the squares 0.5 + 0.5 add up to 1.
  float angle = (pan + 1.0f) * 0.25f * std::numbers::pi_v<float>;
  // The ends are returned exactly, because the cosine of a rounded quarter turn is not quite 0 and
  // would leak into the far side.
  if (pan <= -1.0f) return {gain, 0.0f};
  if (pan >= 1.0f) return {0.0f, gain};
  return {gain * std::cos(angle), gain * std::sin(angle)};
}

void AudioMixer::takeShots(bool silent) {
  while (auto r = requests_.pop()) {
    // The queue is emptied even in silence, so old shots do not burst out when the sound returns.
    // A shot with no gain is dropped before it can take a slot from an audible one.
    if (silent || r->gain == 0.0f) continue;
    // A free slot, or else the one whose shot has sounded longest.
    int slot = 0;
    // If all slots are busy with start numbers 9, 4 and 7, the slot numbered 4 is cut off and
    // reused.
    for (int i = 0; i < kMaxShots; ++i) {
      if (!shots_[i].active()) {
        slot = i;
        break;
      }
      if (shotOrder_[i] < shotOrder_[slot]) slot = i;
    }
    shots_[slot].start(recipes_[static_cast<size_t>(r->shot)], seeds_++);
    // Gain and pan are fixed when the shot starts; it does not follow later movement.
    shotGain_[slot] = panned(r->gain, r->pan);
    shotOrder_[slot] = shotsStarted_++;
  }
}

void AudioMixer::applyLoops() {
  for (int i = 0; i < kLoopCount; ++i) {
    const LoopSlot& s = loops_[i];
    // Read before the other values: this acquire pairs with the release in setLoop, so the values
    // read next are at least as new as those stored with this flag.
    bool on = s.on.load(std::memory_order_acquire);
    float amount = s.amount.load(std::memory_order_relaxed);
    switch (static_cast<Loop>(i)) {
      case Loop::Engine:
        engine_.set(on, s.speed.load(std::memory_order_relaxed),
                    s.throttle.load(std::memory_order_relaxed));
        break;
      case Loop::Siren:
        siren_.set(on);
        break;
      case Loop::Water:
        water_.set(on, amount);
        break;
      case Loop::Fire:
        // Switching off is treated as size 0. A fire already burning is only resized, since
        // starting it on every render would begin the sound over again.
        if (!on) amount = 0.0f;
        if (amount > 0.0f && !fire_.active()) {
          fire_.start(seeds_++, amount);
        } else {
          fire_.setSize(amount);
        }
        break;
    }
    float gain = s.gain.load(std::memory_order_relaxed) *
                 AudioMixer::attenuation(s.distance.load(std::memory_order_relaxed));
    // Only the target is set here; addLoop moves the gain actually heard towards it.
    loopTarget_[i] = panned(gain, s.pan.load(std::memory_order_relaxed));
  }
}

// While nothing is heard, a loop the game lets go of stops at once: it must not be heard
// fading out when the sound comes back.
void AudioMixer::stopLoopsHeldOff() {
  for (int i = 0; i < kLoopCount; ++i) {
    const LoopSlot& s = loops_[i];
    // A loop the game still wants keeps its voice as it is and carries on when rendering resumes.
    if (s.on.load(std::memory_order_acquire)) continue;
    switch (static_cast<Loop>(i)) {
      case Loop::Engine:
        engine_.stop();
        break;
      case Loop::Siren:
        siren_.stop();
        break;
      case Loop::Water:
        water_.stop();
        break;
      case Loop::Fire:
        fire_.stop();
        break;
    }
  }
}

void AudioMixer::render(float* out, int frames) {
  bool enabled = enabled_.load(std::memory_order_relaxed);
  // Disabling is a fade to zero and not a cut, and the volume last set is kept for when sound is
  // enabled again.
  master_.setTarget(enabled ? volume_.load(std::memory_order_relaxed) : 0.0f);
  // Nothing was heard before the first render, so there is nothing to fade from.
  if (!started_) master_.jumpTo(master_.target());
  started_ = true;

  // True only when the fade has finished; while it still runs, the mix must go on so that the fade
  // can be heard.
  bool silent = master_.settled() && master_.value() == 0.0f;
  takeShots(silent);
  if (silent) {
    for (ShotVoice& s : shots_)
      s.stop();
    stopLoopsHeldOff();
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
    sounding_.store(0, std::memory_order_relaxed);
    return;
  }
  applyLoops();
  // The last block takes what is left over. Each block has at least one frame, so addLoop never
  // divides by zero, and with frames at 0 none is mixed.
  for (int done = 0; done < frames; done += kBlock)
    mixBlock(out + static_cast<ptrdiff_t>(done) * kChannels, std::min(kBlock, frames - done));
  sounding_.store(stillSounding(), std::memory_order_relaxed);
}

void AudioMixer::mixBlock(float* out, int n) {
  std::fill(out, out + n * kChannels, 0.0f);
  for (int i = 0; i < kLoopCount; ++i) {
    Loop loop = static_cast<Loop>(i);
    if (!loopActive(loop)) {
      // A loop that starts again fades in from silence, not from its old gain.
      loopGain_[i] = {};
      continue;
    }
    addLoop(loop, out, n);
  }
  for (int i = 0; i < kMaxShots; ++i) {
    if (!shots_[i].active()) continue;
    addShot(i, out, n);
  }
  for (int i = 0; i < n * kChannels; ++i) {
    // One master step per frame, for both channels alike.
    float m = (i % kChannels == 0) ? master_.next() : master_.value();
    // The clip comes after the master volume, so turning the volume down also lessens the clipping
    // of a loud mix.
    out[i] = m == 0.0f ? 0.0f : softClip(m * out[i]);
  }
}

// Asks the voice, not the game's on flag, so a loop that was switched off is still mixed until its
// voice has finished.
bool AudioMixer::loopActive(Loop loop) const {
  switch (loop) {
    case Loop::Engine:
      return engine_.active();
    case Loop::Siren:
      return siren_.active();
    case Loop::Water:
      return water_.active();
    case Loop::Fire:
      return fire_.active();
  }
  return false;
}

int AudioMixer::stillSounding() const {
  int n = 0;
  for (int i = 0; i < kLoopCount; ++i)
    n += loopActive(static_cast<Loop>(i)) ? 1 : 0;
  for (const ShotVoice& s : shots_)
    n += s.active() ? 1 : 0;
  return n;
}

void AudioMixer::addLoop(Loop loop, float* out, int n) {
  switch (loop) {
    case Loop::Engine:
      engine_.render(mono_.data(), n);
      break;
    case Loop::Siren:
      siren_.render(mono_.data(), n);
      break;
    case Loop::Water:
      water_.render(mono_.data(), n);
      break;
    case Loop::Fire:
      fire_.render(mono_.data(), n);
      break;
  }
  // The gain glides across the block to its new value, so a change once a frame is no step.
  Stereo from = loopGain_[at(loop)];
  Stereo to = loopTarget_[at(loop)];
  // With n = 4 and a gain going from 0 to 1 the step is 0.25, and the frames get 0.25, 0.5, 0.75
  // and 1. Counting k from 1 makes the last frame land on the target.
  float stepL = (to.left - from.left) / static_cast<float>(n);
  float stepR = (to.right - from.right) / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    float k = static_cast<float>(i + 1);
    out[2 * i] += mono_[i] * (from.left + stepL * k);
    out[2 * i + 1] += mono_[i] * (from.right + stepR * k);
  }
  // The next block starts from here, so further blocks of the same render hold the gain steady.
  loopGain_[at(loop)] = to;
}

void AudioMixer::addShot(int slot, float* out, int n) {
  // Overwrites the scratch buffer that the loops used too, so each voice must be added to out
  // before the next one renders.
  shots_[slot].render(mono_.data(), n);
  Stereo g = shotGain_[slot];
  for (int i = 0; i < n; ++i) {
    out[2 * i] += mono_[i] * g.left;
    out[2 * i + 1] += mono_[i] * g.right;
  }
}
