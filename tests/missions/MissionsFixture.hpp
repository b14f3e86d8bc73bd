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
#include "missions/MissionsScripts.hpp"

inline const std::filesystem::path kMissionsContent =
    std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/missions";

// The test scenes under tests/scenes/missions, played frame by frame with a real loader and
// physics events injected by hand.
class MissionsTest : public ::testing::Test {
 protected:
  MissionsTest()
      : prefs_(SqlitePrefsStore::openInMemory(log_)),
        app_(log_),
        world_(WorldServices{prefs_.get(), &log_, &input_, &app_, {}}) {
    registerLevelScripts(registry_);
    registerMissionsScripts(registry_);
    BuildList list = loadBuildList(kMissionsContent, registry_);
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
  template <class T>
  T& script(const std::string& path) {
    T* s = at(path).script<T>();
    EXPECT_NE(s, nullptr) << path;
    return *s;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  void click(const std::string& path) { EXPECT_TRUE(world_.click(at(path))) << path; }
  // Delivered in the physics phase of the next step.
  void event(PhysicsEvent::Kind kind, const std::string& target, const std::string& other) {
    world_.queuePhysicsEvent({kind, at(target), at(other)});
  }
  void enter(const std::string& target, const std::string& other) {
    event(PhysicsEvent::Kind::Enter, target, other);
  }
  void exit(const std::string& target, const std::string& other) {
    event(PhysicsEvent::Kind::Exit, target, other);
  }
  float fill(const std::string& path) { return Image(at(path)).fillAmount(); }
  void setFill(const std::string& path, float v) { Image(at(path)).setFillAmount(v); }
  UIScript& hud() { return script<UIScript>("HUD"); }

  LogBuffer log_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  HeadlessApp app_;
  World world_;
  Registry registry_;
  std::unique_ptr<SceneLoader> loader_;
};
