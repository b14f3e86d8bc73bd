#include "MenusFixture.hpp"

// Frames of 1/60 s: three seconds are 180 frames after the one the screen begins in.
TEST_F(MenusTest, SplashRequestsMainMenuThreeSecondsAfterItBeginsEvenFromAStoppedWorld) {
  for (float entryScale : {1.0f, 0.0f}) {
    world_.clock().setTimeScale(entryScale);
    start("Splash");
    EXPECT_EQ(world_.clock().timeScale(), 1.0f) << entryScale;
    steps(179);
    ASSERT_EQ(loader_->currentName(), "Splash") << entryScale;
    // The 3 s call runs in this frame; the request switches at the start of the next.
    steps(1);
    ASSERT_EQ(loader_->currentName(), "Splash") << entryScale;
    steps(1);
    EXPECT_EQ(loader_->currentName(), "Main Menu") << entryScale;
  }
}

TEST_F(MenusTest, IntroRevealsThreeThenOneAndTwoThenOpensMenuScene) {
  start("Intro");
  long begun = world_.clock().frameCount();
  long threeAt = 0, oneAt = 0, twoAt = 0;
  while (loader_->currentName() == "Intro") {
    steps(1);
    ASSERT_LT(world_.clock().frameCount() - begun, 1000) << "the intro never ended";
    if (loader_->currentName() != "Intro") break;
    long f = world_.clock().frameCount() - begun;
    if (!threeAt && shown("Intro/Three")) threeAt = f;
    if (!oneAt && shown("Intro/One")) oneAt = f;
    if (!twoAt && shown("Intro/Two")) twoAt = f;
  }
  EXPECT_EQ(threeAt, 90) << "1.5 s";
  EXPECT_EQ(oneAt, 120) << "2 s";
  EXPECT_EQ(twoAt, 120) << "2 s";
  // Requested at 6 s (frame 360), switched at the start of the next frame.
  EXPECT_EQ(world_.clock().frameCount() - begun, 361);
  EXPECT_EQ(loader_->currentName(), "MenuScene");
}

TEST_F(MenusTest, IntroLeavesTheTimeScaleAloneAndStandsStillWhileItIsZero) {
  world_.clock().setTimeScale(0.0f);
  start("Intro");
  steps(400);
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
  EXPECT_EQ(loader_->currentName(), "Intro");
  EXPECT_FALSE(shown("Intro/Three"));
  world_.clock().setTimeScale(1.0f);
  steps(90);
  EXPECT_TRUE(shown("Intro/Three"));
  EXPECT_FALSE(shown("Intro/One"));
}
