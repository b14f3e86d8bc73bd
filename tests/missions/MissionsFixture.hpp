#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "level/LevelScripts.hpp"
#include "level/UIScript.hpp"
#include "missions/MissionsScripts.hpp"

inline const std::filesystem::path kMissionsContent =
    std::filesystem::path(FT_TEST_DATA_DIR) / "scenes/missions";

// The test scenes under tests/scenes/missions, played frame by frame with a real loader and
// physics events injected by hand.
class MissionsTest : public ContentFixture {
 protected:
  MissionsTest()
      : ContentFixture("scenes/missions", {registerLevelScripts, registerMissionsScripts}) {}
  UIScript& hud() { return script<UIScript>("HUD"); }
};
