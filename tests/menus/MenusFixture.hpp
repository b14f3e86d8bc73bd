#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.hpp"
#include "ads/AdsScripts.hpp"
#include "engine/ads/AdSimulators.hpp"
#include "engine/app/HeadlessApp.hpp"
#include "engine/app/JsonSettings.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"
#include "engine/scene/SceneFile.hpp"
#include "menus/MenusScripts.hpp"

inline std::filesystem::path menusContent() {
  return std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/menus";
}

// The menu test scenes under tests/scenes/menus, played frame by frame with a real loader, the
// ad simulators and the folder's settings. Build list: 0 Splash (with the persistent ad
// manager), 1 Main Menu, 2 Intro, 3 Level Selection, 4 Garage, 5 MenuScene, 6 LevelsSelection,
// 7 to 18 Level01 to Level12.
class MenusTest : public ::testing::Test {
 protected:
  MenusTest()
      : prefs_(SqlitePrefsStore::openInMemory(log_)),
        app_(log_),
        world_(WorldServices{prefs_.get(), &log_, &input_, &app_, {}}),
        sims_(quickLoads()) {
    std::vector<std::string> faults;
    settings_ = JsonSettings::load(menusContent() / "settings.json", log_, faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());
    registerAdsScripts(registry_);
    registerMenusScripts(registry_);
    BuildList list = loadBuildList(menusContent(), registry_);
    EXPECT_THAT(list.faults, ::testing::IsEmpty());
    loader_ = std::make_unique<SceneLoader>(std::move(list.scenes), log_);
    world_.setLoader(loader_.get());
    world_.setAds(sims_.networks());
    world_.setSettings(&settings_);
  }

  static AdSimulatorConfig quickLoads() {
    AdSimulatorConfig c;
    c.banner.frames = 2;
    c.interstitial.frames = 2;
    return c;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_.step();
      sims_.tick();
    }
  }
  // Switches to the scene and runs its first frame (OnLoad, OnBegin, one OnFrame).
  void go(const std::string& scene) {
    loader_->loadIndex(loader_->indexOf(scene));
    frames(1);
    ASSERT_EQ(loader_->currentName(), scene);
  }
  // Through the splash first, so that its persistent ad manager is set up and loaded.
  void goWithAds(const std::string& scene) {
    go("Splash");
    frames(5);
    ASSERT_NE(AdsManager::instance, nullptr);
    go(scene);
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
  // Ad network calls recorded since the last take.
  std::vector<std::string> take() {
    std::vector<std::string> out(sims_.calls().begin() + static_cast<long>(seen_),
                                 sims_.calls().end());
    seen_ = sims_.calls().size();
    return out;
  }
  bool logged(const std::string& line) const {
    const auto& lines = log_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  LogBuffer log_;
  std::unique_ptr<SqlitePrefsStore> prefs_;
  FrameInput input_;
  HeadlessApp app_;
  World world_;
  AdSimulators sims_;
  JsonSettings settings_;
  Registry registry_;
  std::unique_ptr<SceneLoader> loader_;
  size_t seen_ = 0;
};
