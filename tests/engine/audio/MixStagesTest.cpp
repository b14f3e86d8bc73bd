#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/audio/Smoothing.hpp"
#include "engine/audio/SoftClip.hpp"
#include "engine/audio/SpscQueue.hpp"

namespace {

TEST(SoftClip, PassesQuietSamplesAndBendsLoudOnesBelowFullScale) {
  const float big = std::numeric_limits<float>::max();
  const float inputs[] = {-big, -1.0e6f, -3.0f, -1.0f, -0.9f, -0.8f, -0.5f, 0.0f,
                          0.3f, 0.8f,    0.81f, 0.9f,  1.0f,  1.5f,  10.0f, big};
  float last = -2.0f;
  for (float x : inputs) {
    float y = softClip(x);
    EXPECT_LE(std::fabs(y), 1.0f) << x;
    if (std::fabs(x) <= 0.8f) {
      EXPECT_EQ(y, x);
    } else {
      EXPECT_LT(std::fabs(y), std::fabs(x)) << x;
    }
    EXPECT_GE(y, last) << "not rising at " << x;
    last = y;
  }
}

// No step where the curve takes over from the straight line: a tiny step in makes a tiny
// step out.
TEST(SoftClip, JoinsTheStraightLineWithoutAStep) {
  float below = softClip(0.8f);
  float above = softClip(std::nextafter(0.8f, 1.0f));
  EXPECT_LT(above - below, 1.0e-6f);
  EXPECT_GT(above, below);
}

// A glide lands on its target exactly, never passing through subnormal numbers on the way
// (they cost a hundred times more on many processors, every sample).
TEST(Smoother, LandsOnItsTargetWithoutGoingSubnormal) {
  for (float target : {0.0f, 0.25f, 1.0f}) {
    Smoother s(0.05f, 48000.0f);
    s.jumpTo(target == 0.0f ? 1.0f : 0.0f);
    s.setTarget(target);
    for (int i = 0; i < 48000; ++i) {
      float v = s.next();
      ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << "sample " << i;
      ASSERT_NE(std::fpclassify(v - target), FP_SUBNORMAL) << "sample " << i;
    }
    EXPECT_EQ(s.value(), target);
  }
}

TEST(SpscQueue, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
  SpscQueue<int, 4> q;
  int next = 0;
  int expected = 0;
  for (int round = 0; round < 5; ++round) {
    while (q.push(next))
      ++next;
    EXPECT_EQ(next - expected, 4) << "round " << round;
    for (int i = 0; i < 3; ++i) {
      auto v = q.pop();
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, expected++);
    }
  }
  while (auto v = q.pop())
    EXPECT_EQ(*v, expected++);
  EXPECT_EQ(expected, next);
  EXPECT_FALSE(q.pop().has_value());
}

// One thread pushes a counting sequence while another pops: every value arrives once, in
// order, however the two interleave.
TEST(SpscQueue, HandsEveryItemAcrossThreadsInOrder) {
  constexpr int kItems = 200000;
  SpscQueue<int, 16> q;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i)
      while (!q.push(i))
        std::this_thread::yield();
  });
  int expected = 0;
  while (expected < kItems) {
    if (auto v = q.pop()) {
      ASSERT_EQ(*v, expected);
      ++expected;
    }
  }
  producer.join();
  EXPECT_FALSE(q.pop().has_value());
}

}  // namespace
