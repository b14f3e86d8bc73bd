#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"
#include "app/LevelWatch.hpp"
#include "app/Registration.hpp"

namespace {

class LevelWatchTest : public ContentFixture {
 protected:
  LevelWatchTest() : ContentFixture("scenes/missions", {registerGameScripts}) {}
  void watchedSteps(int n) {
    for (int i = 0; i < n; ++i) {
      steps(1);
      watch_.observe(world_);
    }
  }
  LevelWatch watch_;
};

}  // namespace

// The limit is what the HUD set at the start (the level at build index 2 gives 500 s), the
// time used runs from OK, and a coin counts once it is destroyed, not when it only hides.
TEST_F(LevelWatchTest, TimeOfTheHudsCountdownAndTheCoinsDestroyed) {
  start("Level02");
  watchedSteps(30);
  EXPECT_EQ(watch_.limit(), 500.0f);
  EXPECT_EQ(watch_.used(), 0.0f) << "no countdown before OK";
  click("HUD/Objective/OK");
  watchedSteps(60);
  EXPECT_NEAR(watch_.used(), 1.0f, 1e-3f);
  EXPECT_EQ(watch_.limit(), 500.0f);

  EXPECT_EQ(watch_.coinsTaken(), 0);
  enter("Truck", "Coin1");
  at("Coin2").setActive(false);
  watchedSteps(2);
  EXPECT_FALSE(world_.findPath("Coin1").isSet());
  EXPECT_EQ(watch_.coinsTaken(), 1);
}
