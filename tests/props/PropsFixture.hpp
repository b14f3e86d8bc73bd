#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"
#include "engine/scene/SceneFile.hpp"
#include "level/LevelScripts.hpp"
#include "props/PropsScripts.hpp"

inline const std::filesystem::path kPropsContent =
    std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/props";

// The test scenes under tests/scenes/props, played frame by frame with a real loader.
class PropsTest : public ::testing::Test {
 protected:
  explicit PropsTest(float frameSeconds = 1.0f / 60.0f)
      : prefs_(SqlitePrefsStore::openInMemory(log_)),
        app_(log_),
        world_(WorldServices{prefs_.get(), &log_, &input_, &app_, {}}, frameSeconds) {
    registerLevelScripts(registry_);
    registerPropsScripts(registry_);
    BuildList list = loadBuildList(kPropsContent, registry_);
    EXPECT_TRUE(list.faults.empty()) << ::testing::PrintToString(list.faults);
    loader_ = std::make_unique<SceneLoader>(std::move(list.scenes), log_);
    world_.setLoader(loader_.get());
  }

  // Loads the scene and runs its first frame (OnLoad, OnBegin, one OnFrame).
  void start(const std::string& scene) {
    loader_->loadIndex(loader_->indexOf(scene));
    world_.step();
    ASSERT_EQ(loader_->currentName(), scene);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i)
      world_.step();
  }
  SceneObject at(const std::string& path) {
    SceneObject o = world_.findPath(path);
    EXPECT_TRUE(o.isSet()) << path;
    return o;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  template <class T>
  T& script(const std::string& path) {
    T* s = at(path).script<T>();
    EXPECT_NE(s, nullptr) << path;
    return *s;
  }
  // Top-level objects of that name, in scene order (the original first, then its copies).
  std::vector<SceneObject> named(const std::string& name) {
    std::vector<SceneObject> out;
    for (SceneObject o : world_.objects())
      if (o.name() == name && !o.parent().isSet()) out.push_back(o);
    return out;
  }

  LogBuffer log_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  HeadlessApp app_;
  World world_;
  Registry registry_;
  std::unique_ptr<SceneLoader> loader_;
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
