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
#include "level/LevelScripts.hpp"
#include "level/UIScript.hpp"
#include "level/timerscript.hpp"

// The test levels under tests/scenes/level, played frame by frame with a real loader.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest()
      : prefs_(SqlitePrefsStore::openInMemory(log_)),
        app_(log_),
        world_(WorldServices{prefs_.get(), &log_, &input_, &app_, {}}) {
    registerLevelScripts(registry_);
    BuildList list =
        loadBuildList(std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/level", registry_);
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
  UIScript& hud() { return *at("HUD").script<UIScript>(); }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  void click(const std::string& path) { EXPECT_TRUE(world_.click(at(path))) << path; }

  LogBuffer log_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  HeadlessApp app_;
  World world_;
  Registry registry_;
  std::unique_ptr<SceneLoader> loader_;
};
