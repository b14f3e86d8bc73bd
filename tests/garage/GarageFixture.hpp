#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "garage/GarageScripts.hpp"

// The test scenes under tests/scenes/garage (showroom, level, pick screen, store), played
// frame by frame with the real loader.
class GarageTest : public ContentFixture {
 protected:
  explicit GarageTest(float frameSeconds = 1.0f / 60.0f)
      : ContentFixture("scenes/garage", {registerGarageScripts}, frameSeconds) {}
};
