/*
 * Plays the level countdown frame by frame and checks the label text and the failed dialog. The
 * tests write the timer's time field after the scene has started and before the next step, so the
 * first frame checked already works with the test's value.
 */
#include "LevelFixture.hpp"

TEST_F(LevelTest, TimerShowsWholeMinutesAndSecondsOnItsFirstFrame) {
  struct Case {
    float time;
    const char* shown;
  } cases[] = {
      {125.7f, "02:05"}, {61.5f, "01:01"}, {59.9f, "00:59"}, {0.4f, "00:00"}, {6000.5f, "100:00"}};
  for (const Case& c : cases) {
    start("Timed");
    timerscript& t = *at("HUD").script<timerscript>();
    t.time = c.time;
    steps(1);
    EXPECT_EQ(TextLabel(at("HUD/Timer")).text(), c.shown) << c.time;
    EXPECT_FALSE(shown("HUD/FailedDialog"));
  }
}

TEST_F(LevelTest, TimerFailsOnTheFrameItReachesZeroAndStopsUpdating) {
  start("Timed");
  timerscript& t = *at("HUD").script<timerscript>();
  // Three and a half frames: after three, half a frame (about 0.008 s) is left and reads 00:00,
  // and the fourth passes zero. The half keeps rounding from deciding the frame.
  t.time = 3.5f / 60.0f;
  steps(3);
  EXPECT_FALSE(shown("HUD/FailedDialog"));
  EXPECT_EQ(TextLabel(at("HUD/Timer")).text(), "00:00");
  TextLabel(at("HUD/Timer")).setText("kept");
  steps(1);
  EXPECT_TRUE(shown("HUD/FailedDialog"));
  EXPECT_EQ(TextLabel(at("HUD/Timer")).text(), "kept") << "the label is not updated on failure";
}

TEST_F(LevelTest, TimerLeftAtZeroFailsOnItsFirstEnabledFrame) {
  start("Level02");
  timerscript& t = *at("HUD").script<timerscript>();
  steps(5);
  EXPECT_FALSE(shown("HUD/FailedDialog")) << "switched off in the scene";
  t.time = 0.0f;
  t.setEnabled(true);
  steps(1);
  EXPECT_TRUE(shown("HUD/FailedDialog"));
}
