/*
 * Measures how each loop sounds by playing it through the whole mixer and analysing the left
 * channel. A test holds a loop with given parameters for some seconds, skips the start where
 * values still glide, and takes the pitch, level or number of sharp jumps of what follows. The
 * mixer keeps its state from one hold to the next, so tests of a change hold twice on the same
 * mixer, while tests that compare settings restart it in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "AudioKit.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/EngineVoice.hpp"
#include "engine/audio/SirenVoice.hpp"

using namespace audiokit;

namespace {

// Each loop heard on its own, through the whole mixer, as the game would hold it.
class LoopTest : public ::testing::Test {
 protected:
  // Carries on from where the mixer stands, so a second call without restart() hears the change
  // from the old parameters to the new ones.
  std::vector<float> hold(Loop loop, const LoopParams& p, float seconds) {
    mixer_->setLoop(loop, p);
    return channel(render(*mixer_, seconds), 0);
  }
  // A fresh mixer, for measuring one setting from the same start.
  void restart() { mixer_ = std::make_unique<AudioMixer>(); }

  std::unique_ptr<AudioMixer> mixer_ = std::make_unique<AudioMixer>();
};

LoopParams engine(float speed, float throttle) {
  LoopParams p;
  p.on = true;
  p.speed = speed;
  p.throttle = throttle;
  return p;
}

LoopParams amount(float a) {
  LoopParams p;
  p.on = true;
  p.amount = a;
  return p;
}

TEST_F(LoopTest, EnginePitchFollowsSpeed) {
  float last = 0.0f;
  for (float speed : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    restart();
    std::vector<float> x = hold(Loop::Engine, engine(speed, 0.5f), 1.5f);
    // The unqualified pitchHz measures the samples, while EngineVoice::pitchHz below gives the
    // pitch the voice aims for. The last half second is used, after the glide from the start has
    // settled.
    float hz = pitchHz(slice(x, 1.0f, 1.5f), 20.0f, 200.0f);
    EXPECT_NEAR(hz, EngineVoice::pitchHz(speed, 0.5f), 0.03f * hz) << "speed " << speed;
    EXPECT_GT(hz, last) << "speed " << speed;
    last = hz;
  }
}

TEST_F(LoopTest, EngineGlidesToANewSpeedInsteadOfJumping) {
  hold(Loop::Engine, engine(0.0f, 0.5f), 1.0f);
  std::vector<float> x = hold(Loop::Engine, engine(1.0f, 0.5f), 2.0f);
  float from = EngineVoice::pitchHz(0.0f, 0.5f);
  float to = EngineVoice::pitchHz(1.0f, 0.5f);
  // A window of 0.1 s early in the glide. The search goes down to 20 Hz, a lag of 0.05 s, so a
  // window much shorter than this would leave pitchHz too little to compare, and it returns 0 when
  // nothing is left.
  float early = pitchHz(slice(x, 0.03f, 0.13f), 20.0f, 200.0f);
  EXPECT_GT(early, from * 1.05f);
  EXPECT_LT(early, to * 0.95f);
  EXPECT_NEAR(pitchHz(slice(x, 1.5f, 2.0f), 20.0f, 200.0f), to, 0.03f * to);
}

TEST_F(LoopTest, EngineGrowsLouderWithThrottle) {
  float last = 0.0f;
  for (float throttle : {0.0f, 0.5f, 1.0f}) {
    restart();
    std::vector<float> x = hold(Loop::Engine, engine(0.5f, throttle), 1.5f);
    float level = rms(slice(x, 1.0f, 1.5f));
    // The first pass only has to be louder than nothing, as last is still 0. After that each step
    // must add at least a tenth.
    EXPECT_GT(level, last * 1.1f) << "throttle " << throttle;
    last = level;
  }
}

TEST_F(LoopTest, SirenAlternatesBetweenItsTwoTonesEachHalfPeriod) {
  LoopParams on;
  on.on = true;
  std::vector<float> x = hold(Loop::Siren, on, 3.0f);
  float tone = SirenVoice::kToneSeconds;
  for (int i = 0; i < 6; ++i) {
    // The middle of each tone.
    float middle = tone * (static_cast<float>(i) + 0.5f);
    // The siren starts on its high tone, so even tones are high and odd ones low. All six must fit
    // into the 3 seconds rendered, because slice() cuts short at the end and an empty slice
    // measures as 0 Hz.
    float want = i % 2 == 0 ? SirenVoice::kHighHz : SirenVoice::kLowHz;
    EXPECT_NEAR(pitchHz(slice(x, middle - 0.05f, middle + 0.05f), 300.0f, 900.0f), want,
                0.01f * want)
        << "tone " << i;
  }
  // The first change, just before and after it: the low tone arrives after a glide of a few
  // hundredths of a second.
  EXPECT_NEAR(pitchHz(slice(x, tone - 0.045f, tone - 0.005f), 300.0f, 900.0f), SirenVoice::kHighHz,
              0.01f * SirenVoice::kHighHz);
  // Starts 0.06 s after the change, which leaves the glide out of the measurement.
  EXPECT_NEAR(pitchHz(slice(x, tone + 0.06f, tone + 0.1f), 300.0f, 900.0f), SirenVoice::kLowHz,
              0.01f * SirenVoice::kLowHz);
}

// Water and fire: more of either is louder.
TEST_F(LoopTest, WaterAndFireGrowLouderWithTheirAmount) {
  for (Loop loop : {Loop::Water, Loop::Fire}) {
    float last = 0.0f;
    for (float a : {0.2f, 0.5f, 1.0f}) {
      restart();
      std::vector<float> x = hold(loop, amount(a), 3.0f);
      // Two seconds are averaged so that the unevenness of the sound weighs little against the
      // factor of 1.5.
      float level = rms(slice(x, 1.0f, 3.0f));
      EXPECT_GT(level, last * 1.5f) << loopName(loop) << " at " << a;
      last = level;
    }
  }
}

// Crackles are sharp where the roar under them is smooth: count the moments the signal jumps
// from one sample to the next, after a quiet spell, relative to the fire's size.
int crackles(std::span<const float> x, float size) {
  // The threshold grows with the fire: 0.01 for size 0.2 and 0.05 for size 1. With a fixed one, a
  // bigger fire would count more jumps just for being louder.
  const float jump = 0.05f * size;
  const int quiet = frames(0.01f);
  int count = 0;
  // Starts as if a quiet spell had just passed, so a jump at the very beginning counts too.
  int still = quiet;
  for (size_t i = 1; i < x.size(); ++i) {
    if (std::fabs(x[i] - x[i - 1]) < jump) {
      ++still;
      continue;
    }
    // One crackle makes many jumps in a row. Only the first after 10 ms of calm is counted, and
    // each later jump starts the calm over again.
    if (still >= quiet) ++count;
    still = 0;
  }
  return count;
}

TEST_F(LoopTest, ABiggerFireCracklesMoreOften) {
  std::vector<float> small = hold(Loop::Fire, amount(0.2f), 5.0f);
  restart();
  std::vector<float> big = hold(Loop::Fire, amount(1.0f), 5.0f);
  int few = crackles(slice(small, 1.0f, 5.0f), 0.2f);
  int many = crackles(slice(big, 1.0f, 5.0f), 1.0f);
  // Makes sure the small fire crackles often enough for the doubling below to be a fair
  // comparison.
  EXPECT_GT(few, 10);
  EXPECT_GT(many, 2 * few);
}

TEST_F(LoopTest, EveryLoopSwitchedOffFadesToExactSilence) {
  for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire}) {
    restart();
    // One set of parameters serves all four loops, with the engine's speed and throttle added to
    // the amount.
    LoopParams p = amount(1.0f);
    p.speed = 0.5f;
    p.throttle = 0.5f;
    std::vector<float> heard = hold(loop, p, 1.0f);
    EXPECT_GT(rms(slice(heard, 0.5f, 1.0f)), 0.01f) << loopName(loop);
    p.on = false;
    std::vector<float> x = hold(loop, p, 3.0f);
    // Sound in the first 10 ms shows a fade, and exact zeros from 2.5 s on show that the fade
    // really ends instead of shrinking forever.
    EXPECT_GT(peak(slice(x, 0.0f, 0.01f)), 0.0f) << loopName(loop) << " is cut, not faded";
    EXPECT_EQ(peak(slice(x, 2.5f, 3.0f)), 0.0f) << loopName(loop);
    EXPECT_EQ(mixer_->sounding(), 0) << loopName(loop);
  }
}

TEST_F(LoopTest, FireFallsAsOneOverDistance) {
  LoopParams near = amount(1.0f);
  near.distance = 2.0f;
  std::vector<float> close = hold(Loop::Fire, near, 2.0f);
  restart();
  LoopParams far = near;
  // Ten times kNearMetres should give a tenth of the full level. The expected ratio of 0.1 relies
  // on the near fire, at 2, being heard at full level.
  far.distance = 10.0f * AudioMixer::kNearMetres;
  std::vector<float> away = hold(Loop::Fire, far, 2.0f);
  float ratio = rms(slice(away, 0.5f, 2.0f)) / rms(slice(close, 0.5f, 2.0f));
  EXPECT_NEAR(ratio, 0.1f, 0.002f);
}

}  // namespace
