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
  LevelTest() : ContentFixture("scenes/level", {registerLevelScripts}) {}
  UIScript& hud() { return script<UIScript>("HUD"); }
};
