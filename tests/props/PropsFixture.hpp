#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelScripts.hpp"
#include "props/PropsScripts.hpp"

inline const std::filesystem::path kPropsContent =
    std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/props";

// The test scenes under tests/scenes/props, played frame by frame with a real loader.
class PropsTest : public ContentFixture {
 protected:
  explicit PropsTest(float frameSeconds = 1.0f / 60.0f)
      : ContentFixture("scenes/props", {registerLevelScripts, registerPropsScripts}, frameSeconds) {
  }
  // Top-level objects of that name, in scene order (the original first, then its copies).
  std::vector<SceneObject> named(const std::string& name) {
    std::vector<SceneObject> out;
    for (SceneObject o : world_.objects())
      if (o.name() == name && !o.parent().isSet()) out.push_back(o);
    return out;
  }
};

// Two rotations as far apart as a turn of `degrees`.
inline ::testing::AssertionResult turnedBy(Quat from, Quat to, float degrees, float tol = 0.05f) {
  float got = angleBetween(from, to);
  if (std::abs(got - degrees) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "turned by " << got << " degrees, not " << degrees;
}

// The same rotation, whichever sign its quaternion carries.
inline ::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 1e-4f) {
  auto off = [&](float s) {
    return std::max({std::abs(a.w - s * b.w), std::abs(a.x - s * b.x), std::abs(a.y - s * b.y),
                     std::abs(a.z - s * b.z)});
  };
  if (std::min(off(1.0f), off(-1.0f)) <= tol) return ::testing::AssertionSuccess();
  Vec3 ea = toEulerDegrees(a);
  Vec3 eb = toEulerDegrees(b);
  return ::testing::AssertionFailure()
         << "Euler (" << ea.x << ", " << ea.y << ", " << ea.z << ") is not (" << eb.x << ", "
         << eb.y << ", " << eb.z << ")";
}

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  if (distance(a, b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
