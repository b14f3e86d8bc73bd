#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/HeadlessApp.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"
#include "engine/scene/SceneFile.hpp"
#include "garage/GarageScripts.hpp"

// The test scenes under tests/scenes/garage (showroom, level, pick screen, store), played
// frame by frame with the real loader.
class GarageTest : public ::testing::Test {
 protected:
  explicit GarageTest(float frameSeconds = 1.0f / 60.0f)
      : prefs_(SqlitePrefsStore::openInMemory(log_)),
        app_(log_),
        world_(WorldServices{prefs_.get(), &log_, &input_, &app_, {}}, frameSeconds) {
    registerGarageScripts(registry_);
    BuildList list =
        loadBuildList(std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/garage", registry_);
    EXPECT_TRUE(list.faults.empty()) << ::testing::PrintToString(list.faults);
    loader_ = std::make_unique<SceneLoader>(std::move(list.scenes), log_);
    world_.setLoader(loader_.get());
  }

  // Loads the scene and runs its first frame (OnLoad, OnBegin, one OnFrame, OnAfterFrame).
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
  template <class T>
  T& script(const std::string& path) {
    T* s = at(path).script<T>();
    EXPECT_NE(s, nullptr) << path;
    return *s;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  void click(const std::string& path) { EXPECT_TRUE(world_.click(at(path))) << path; }
  void call(const std::string& path, const std::string& op, int arg = 0) {
    EXPECT_TRUE(world_.call(at(path), op, arg)) << path << " " << op;
  }
  std::string text(const std::string& path) { return TextLabel(at(path)).text(); }

  LogBuffer log_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  HeadlessApp app_;
  World world_;
  Registry registry_;
  std::unique_ptr<SceneLoader> loader_;
};
