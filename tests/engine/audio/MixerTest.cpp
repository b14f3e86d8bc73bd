/*
 * Plays the mixer offline and judges the samples that come out. A typical test builds a fresh
 * mixer, gives it loops, shots, a volume or the on/off switch, and then renders, because requests
 * are acted on by rendering and not by the call that makes them. The rendered block is then split
 * into channels and time slices and measured with the audiokit helpers. One test instead renders
 * on a second thread while settings change, and the last compares two identical sessions byte for
 * byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AudioKit.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/ShotRecipes.hpp"

using namespace audiokit;

namespace {

// The threaded test picks from this list with frame % 5, so the list must not get shorter than
// five entries.
constexpr OneShot kShots[] = {OneShot::Crash, OneShot::Coin, OneShot::Button, OneShot::Success,
                              OneShot::Failure};

// Every loop on at full level, as busy as a level gets.
void everythingOn(AudioMixer& m) {
  LoopParams p;
  p.on = true;
  p.speed = 1.0f;
  p.throttle = 1.0f;
  p.amount = 1.0f;
  for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
    m.setLoop(loop, p);
}

// Comparing bytes is stricter than comparing values: -0.0f equals 0.0f as a number, but its sign
// bit would fail here.
bool allZeroBytes(const std::vector<float>& x) {
  std::vector<float> zeros(x.size(), 0.0f);
  return std::memcmp(x.data(), zeros.data(), x.size() * sizeof(float)) == 0;
}

struct Quiet {
  const char* name;
  float volume;
  bool enabled;
};
// Each row silences the mixer in one way and leaves the other setting fully up, so neither way can
// hide behind the other.
const Quiet kQuiet[] = {{"volume 0", 0.0f, true}, {"sound off", 1.0f, false}};

TEST(MixerSilence, QuietFromTheStartIsExactZerosAndMixesNothing) {
  for (const Quiet& q : kQuiet) {
    AudioMixer m;
    m.setMasterVolume(q.volume);
    m.setEnabled(q.enabled);
    everythingOn(m);
    for (OneShot s : kShots)
      m.play(s);
    // Nothing was rendered before the mixer was made quiet, so there is no earlier level to fade
    // from and even the first sample must be zero.
    EXPECT_TRUE(allZeroBytes(render(m, 1.0f))) << q.name;
    EXPECT_EQ(m.sounding(), 0) << q.name;
  }
}

TEST(MixerSilence, GoingQuietFadesThenGivesExactZeros) {
  for (const Quiet& q : kQuiet) {
    AudioMixer m;
    everythingOn(m);
    // The loops need to be sounding before the switch, otherwise there would be nothing to fade.
    render(m, 0.5f);
    m.setMasterVolume(q.volume);
    m.setEnabled(q.enabled);
    std::vector<float> x = channel(render(m, 0.5f), 0);
    // The first 2 ms must still carry sound, and from kFadeSeconds on the samples must be exactly
    // zero. Together these two checks bound the fade from both sides.
    EXPECT_GT(peak(slice(x, 0.0f, 0.002f)), 0.01f) << q.name << ": cut instead of faded";
    EXPECT_EQ(peak(slice(x, AudioMixer::kFadeSeconds, 0.5f)), 0.0f) << q.name;
    EXPECT_EQ(m.sounding(), 0) << q.name;
  }
}

TEST(MixerSilence, AShotAskedForWhileQuietIsNotPlayedLater) {
  AudioMixer m;
  m.setEnabled(false);
  // Lets the switch-off take full effect before the shot is asked for.
  render(m, 0.1f);
  m.play(OneShot::Success);
  // Gives the mixer a chance to meet the request while it is quiet. Without this render the shot
  // could simply still be waiting when the sound returns, which is a different case.
  render(m, 0.1f);
  m.setEnabled(true);
  EXPECT_TRUE(allZeroBytes(render(m, 1.0f)));
}

TEST(MixerSilence, ALoopLetGoOfWhileQuietIsNotHeardFadingLater) {
  AudioMixer m;
  everythingOn(m);
  render(m, 0.5f);
  m.setEnabled(false);
  render(m, 0.1f);
  // The loops are let go of only after the mixer has gone quiet, so their own fades would have to
  // run unheard. If they were merely held back, their tails would show up once the sound is on
  // again.
  for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
    m.setLoop(loop, LoopParams{});
  render(m, 0.1f);
  m.setEnabled(true);
  EXPECT_TRUE(allZeroBytes(render(m, 0.5f)));
  EXPECT_EQ(m.sounding(), 0);
}

TEST(MixerSilence, SoundComesBackWhenSwitchedOnAgain) {
  AudioMixer m;
  everythingOn(m);
  m.setEnabled(false);
  render(m, 0.2f);
  m.setEnabled(true);
  std::vector<float> x = channel(render(m, 0.5f), 0);
  // The first 0.1 s is left out so that the return from silence does not pull the average down.
  EXPECT_GT(rms(slice(x, 0.1f, 0.5f)), 0.05f);
}

// A shot sounds, stays within full scale, and is gone within its own length.
TEST(MixerShots, EachShotSoundsWithinRangeAndEnds) {
  // The recipes are built here only to learn how long each shot lasts; the mixer under test is not
  // given them.
  ToneTables tables;
  std::array<ShotRecipe, kOneShotCount> recipes = makeShotRecipes(tables);
  for (OneShot s : kShots) {
    AudioMixer m;
    ASSERT_TRUE(m.play(s));
    float seconds = recipes[static_cast<size_t>(s)].seconds();
    // Integer division plus one gives a whole number of callbacks that always reaches past the
    // end. A shot of 1000 frames gives 1000 / 512 + 1 = 2 callbacks, or 1024 frames; one of
    // exactly 1024 frames gives 3.
    int callbacks = frames(seconds) / kCallback + 1;
    std::vector<float> x = render(m, static_cast<float>(callbacks * kCallback) / kRate);
    EXPECT_EQ(m.sounding(), 0) << shotName(s) << " is still sounding after " << seconds << " s";
    EXPECT_LE(peak(x), 1.0f) << shotName(s);
    EXPECT_GT(peak(x), 0.05f) << shotName(s);
    std::vector<float> left = channel(x, 0);
    EXPECT_GT(peak(slice(left, 0.0f, 0.05f)), 0.01f) << shotName(s) << " starts late";
    // Checks the rest of the last callback, after the shot's own length, where a tail would show.
    EXPECT_EQ(peak(slice(left, seconds, static_cast<float>(left.size()) / kRate)), 0.0f)
        << shotName(s) << " sounds past its end";
    EXPECT_TRUE(allZeroBytes(render(m, 0.1f))) << shotName(s) << " goes on after it ended";
  }
}

TEST(MixerShots, AShotBeyondTheLimitReplacesTheOldest) {
  AudioMixer m;
  for (int i = 0; i < AudioMixer::kMaxShots + 2; ++i)
    m.play(OneShot::Success);
  // The shots are counted after a render because play() only queues them. The render is kept short
  // so that none of them ends before the count.
  render(m, 0.01f);
  EXPECT_EQ(m.sounding(), AudioMixer::kMaxShots);
}

// Nobody renders (no device): the queue fills, later shots are refused, and once rendering
// starts, shots are taken again.
TEST(MixerShots, AMixerNotRenderingRefusesShotsInsteadOfGrowing) {
  AudioMixer m;
  int taken = 0;
  // A refused play() ends the loop before taken is raised, so taken counts accepted shots only.
  // The bound of 1000 ends the test if shots are never refused.
  while (m.play(OneShot::Coin) && taken < 1000)
    ++taken;
  EXPECT_EQ(taken, AudioMixer::kQueuedShots);
  render(m, 0.01f);
  EXPECT_TRUE(m.play(OneShot::Coin));
}

// Eight crashes at once and every loop at full level add up far beyond full scale.
TEST(MixerLimits, TheLoudestMixStaysWithinFullScale) {
  AudioMixer m;
  everythingOn(m);
  // Alternating pans of -0.2 and 0.2 load both channels heavily instead of piling everything on
  // one side.
  for (int i = 0; i < AudioMixer::kMaxShots; ++i)
    m.play(OneShot::Crash, 1.0f, i % 2 == 0 ? -0.2f : 0.2f);
  std::vector<float> x = render(m, 1.0f);
  for (size_t i = 0; i < x.size(); ++i)
    ASSERT_LE(std::fabs(x[i]), 1.0f) << "sample " << i;
  // Shows that the mix really was pushed close to full scale; a quiet mix would meet the limit
  // above without testing it.
  EXPECT_GT(peak(x), 0.95f);
}

// Numbers out of range are taken at the nearest end; a NaN as silence or the middle, never
// passed on to the mix.
TEST(MixerLimits, WildSettingsNeverPoisonTheMix) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float wild : {nan, inf, -inf, 1.0e30f, -5.0f}) {
    AudioMixer m;
    m.setMasterVolume(wild);
    LoopParams p;
    p.on = true;
    p.gain = wild;
    p.pan = wild;
    p.distance = wild;
    p.speed = wild;
    p.throttle = wild;
    p.amount = wild;
    for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
      m.setLoop(loop, p);
    m.play(OneShot::Crash, wild, wild);
    std::vector<float> x = render(m, 0.5f);
    // Staying within range is not enough, since a mix stuck at the limit would pass that too.
    // Fewer than one sample in a hundred may exceed 0.99.
    size_t pinned = 0;
    for (float v : x) {
      ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << "with " << wild << ": " << v;
      if (std::fabs(v) > 0.99f) ++pinned;
    }
    EXPECT_LT(pinned, x.size() / 100) << "with " << wild << ": the mix sits at full scale";
  }
}

TEST(MixerPan, AHardPanLeavesTheOtherSideSilent) {
  for (float pan : {-1.0f, 1.0f}) {
    AudioMixer m;
    LoopParams p;
    p.on = true;
    p.pan = pan;
    m.setLoop(Loop::Siren, p);
    // A loop and a shot are panned together, so a leak from either one shows up on the silent
    // side.
    m.play(OneShot::Coin, 1.0f, pan);
    std::vector<float> x = render(m, 0.5f);
    int heard = pan < 0.0f ? 0 : 1;
    EXPECT_GT(rms(channel(x, heard)), 0.05f) << "pan " << pan;
    EXPECT_EQ(peak(channel(x, 1 - heard)), 0.0f) << "pan " << pan;
  }
}

// The game thread moves every setting while the audio thread renders, as with a device. The
// sanitizer builds watch the handover; here the mix must stay whole, and the sound switched
// off at the end must reach the audio thread.
TEST(MixerThreads, SettingsChangedWhileAnotherThreadRenders) {
  AudioMixer m;
  // The audio thread only records what it sees in these atomics, and the test thread judges them
  // after the join. broken stays set once raised, while silentCallbacks starts again at zero after
  // any callback with sound in it.
  std::atomic<bool> done{false};
  std::atomic<bool> broken{false};
  std::atomic<int> silentCallbacks{0};
  std::thread audio([&] {
    std::vector<float> out(kCallback * 2);
    while (!done.load()) {
      m.render(out.data(), kCallback);
      bool silent = true;
      for (float v : out) {
        if (!std::isfinite(v) || std::fabs(v) > 1.0f) broken = true;
        if (v != 0.0f) silent = false;
      }
      // This is a separate read and write, not one atomic step. It is sound because this thread is
      // the only writer.
      silentCallbacks = silent ? silentCallbacks + 1 : 0;
    }
  });
  for (int frame = 0; frame < 2000; ++frame) {
    LoopParams p;
    // Loops rest for 50 frames in 300 and the volume for 50 in 400, so the two pauses drift
    // against each other and meet in different combinations.
    p.on = frame % 300 < 250;
    p.speed = static_cast<float>(frame % 100) / 100.0f;
    p.throttle = 1.0f - p.speed;
    p.amount = p.speed;
    // Maps speed 0 to pan -1, 0.5 to 0 and 0.99 to 0.98. The shots below take the opposite side.
    p.pan = p.speed * 2.0f - 1.0f;
    for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
      m.setLoop(loop, p);
    // The result is ignored on purpose: a shot may be refused while the queue is full, and that is
    // no failure here.
    m.play(kShots[frame % 5], 0.5f, -p.pan);
    m.setMasterVolume(frame % 400 < 350 ? 1.0f : 0.0f);
    std::this_thread::yield();
  }
  m.setEnabled(false);
  // Only a guard against hanging should the switch never arrive; it is not a speed test.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (silentCallbacks.load() < 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::yield();
  // Set after a timeout as well, so the thread is always stopped and joined before the mixer and
  // the flags it uses go away.
  done = true;
  audio.join();
  EXPECT_GE(silentCallbacks.load(), 3) << "switching the sound off never reached the audio thread";
  EXPECT_FALSE(broken.load());
}

// A short game session, frame by frame.
std::vector<float> session() {
  // Two seconds at 60 frames a second, driven only by the frame number, with no clock or outside
  // input that could differ between runs. The fire starts at frame 21, 30 - 21 / 5 = 25.8 away,
  // and has come to 6.2 by the last frame.
  AudioMixer m;
  std::vector<float> all;
  for (int frame = 0; frame < 120; ++frame) {
    LoopParams engine;
    engine.on = true;
    engine.speed = static_cast<float>(frame) / 120.0f;
    engine.throttle = frame < 60 ? 1.0f : 0.3f;
    m.setLoop(Loop::Engine, engine);
    LoopParams fire;
    fire.on = frame > 20;
    fire.amount = 0.8f;
    fire.distance = 30.0f - static_cast<float>(frame) / 5.0f;
    m.setLoop(Loop::Fire, fire);
    if (frame % 30 == 0) m.play(OneShot::Crash, 0.8f, 0.3f);
    if (frame % 7 == 0) m.play(OneShot::Coin);
    std::vector<float> x = render(m, 1.0f / 60.0f);
    all.insert(all.end(), x.begin(), x.end());
  }
  return all;
}

TEST(MixerDeterminism, TheSameSessionGivesTheSameSamples) {
  std::vector<float> a = session();
  std::vector<float> b = session();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Two silent sessions would also be identical, so the session must be audible for the comparison
  // to mean anything.
  EXPECT_GT(rms(a), 0.01f);
}

}  // namespace
