#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/Math.hpp"

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerDegreesRoundTripAndAxes) {
  for (Vec3 e :
       {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{350, 90, 5}, Vec3{45, 270, 180}, Vec3{80, 0, 0}}) {
    Quat q = fromEulerDegrees(e);
    Quat back = fromEulerDegrees(toEulerDegrees(q));
    EXPECT_LT(angleBetween(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
  }
  expectNear(fromEulerDegrees({0, 90, 0}) * Vec3::forward(), Vec3::right());
  expectNear(fromEulerDegrees({-90, 0, 0}) * Vec3::forward(), Vec3::up());
  expectNear(toEulerDegrees(fromEulerDegrees({-10, 0, 0})), {350, 0, 0}, 1e-3f);
}

TEST(Math, MoveTowardsNeverOvershoots) {
  expectNear(moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  expectNear(moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  expectNear(moveTowards({2, 2, 2}, {2, 2, 2}, 0), {2, 2, 2});
}

TEST(Math, RotateTowardsStepsByAtMostTheAngle) {
  Quat from = Quat::identity();
  Quat to = angleAxis(90, Vec3::up());
  EXPECT_NEAR(angleBetween(from, rotateTowards(from, to, 30)), 30.0f, 1e-3f);
  EXPECT_LT(angleBetween(to, rotateTowards(from, to, 120)), 1e-3f);
}

// A follower stepping by rate must land on its goal and then hold it bit for bit, and stand
// still bit for bit when the step is 0 (a stopped world).
TEST(Math, RotateTowardsReturnsTheGoalOrTheStartThemselves) {
  Vec3 axis = normalize(Vec3{1, 2, 3});
  Quat from = angleAxis(2.74f, axis);
  Quat near = angleAxis(3.74f, axis);
  Quat q = angleAxis(70, Vec3::up());
  // The same turn with every sign flipped, as a look rotation may hand it back.
  Quat flipped{-q.w, -q.x, -q.y, -q.z};
  EXPECT_EQ(rotateTowards(from, flipped, 90), flipped);
  EXPECT_EQ(rotateTowards(from, near, 1.5f), near);
  EXPECT_EQ(rotateTowards(near, near, 0.5f), near);
  EXPECT_EQ(rotateTowards(from, near, 0), from);
  EXPECT_EQ(rotateTowards(from, flipped, 0), from);
  EXPECT_NEAR(angleBetween(from, rotateTowards(from, flipped, 20)), 20.0f, 1e-2f);
}

TEST(Math, LookRotationFacesTheDirection) {
  for (Vec3 f : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{0, 1, 0}, Vec3{0, -1, 0}}) {
    expectNear(lookRotation(f) * Vec3::forward(), normalize(f));
  }
  expectNear(lookRotation({1, 0, 0}) * Vec3::up(), Vec3::up());
}

TEST(Math, VectorSlerpTurnsDirectionAndBlendsLength) {
  Vec3 mid = slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, 0.5f);
  EXPECT_NEAR(length(mid), 1.5f, 1e-4f);
  EXPECT_NEAR(mid.x, mid.z, 1e-4f);
  expectNear(slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, 1.0f), {0, 0, 2});
  expectNear(slerp(Vec3{0, 0, 0}, Vec3{4, 0, 0}, 0.25f), {1, 0, 0});
  EXPECT_NEAR(length(slerp(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, 0.5f)), 1.0f, 1e-4f);
}

// No turn comes out as sin and cos of a zero half angle give it, zeros signed alike, so a
// level's poses do not hang on whether a rotation took the short way.
TEST(Math, AngleAxisByZeroKeepsTheSignsOfSinAndCos) {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  for (float degrees : {0.0f, -0.0f})
    for (Vec3 axis : {Vec3::up(), Vec3{-1, 0, 0}, Vec3{0.3f, -2, 5}, Vec3{}}) {
      Quat q = angleAxis(degrees, axis);
      Vec3 a = normalize(axis);
      float half = degrees * kPi / 180.0f * 0.5f;
      Quat want{std::cos(half), a.x * std::sin(half), a.y * std::sin(half), a.z * std::sin(half)};
      EXPECT_EQ(bits(q.w), bits(want.w));
      EXPECT_EQ(bits(q.x), bits(want.x)) << degrees << " about " << axis.x;
      EXPECT_EQ(bits(q.y), bits(want.y)) << degrees << " about " << axis.y;
      EXPECT_EQ(bits(q.z), bits(want.z)) << degrees << " about " << axis.z;
    }
}
