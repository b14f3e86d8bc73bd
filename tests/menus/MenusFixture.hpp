#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.hpp"
#include "ads/AdsScripts.hpp"
#include "menus/MenusScripts.hpp"

inline std::filesystem::path menusContent() {
  return std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/menus";
}

// The menu test scenes under tests/scenes/menus, played frame by frame with a real loader, the
// ad simulators and the folder's settings. Build list: 0 Splash (with the persistent ad
// manager), 1 Main Menu, 2 Intro, 3 Level Selection, 4 Garage, 5 MenuScene, 6 LevelsSelection,
// 7 to 18 Level01 to Level12.
class MenusTest : public ContentFixture {
 protected:
  MenusTest() : ContentFixture("scenes/menus", {registerAdsScripts, registerMenusScripts}) {}
  // Through the splash first, so that its persistent ad manager is set up and loaded.
  void goWithAds(const std::string& scene) {
    start("Splash");
    steps(5);
    ASSERT_NE(AdsManager::instance, nullptr);
    start(scene);
  }
};
