#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "level/LevelScripts.hpp"
#include "level/UIScript.hpp"
#include "level/timerscript.hpp"

// The test levels under tests/scenes/level, played frame by frame with a real loader.
class LevelTest : public ContentFixture {
 protected:
  explicit LevelTest(AdSimulatorConfig ads = quickLoads())
      : ContentFixture("scenes/level", {registerLevelScripts}, 1.0f / 60.0f, std::move(ads)) {}
  UIScript& hud() { return script<UIScript>("HUD"); }
};
