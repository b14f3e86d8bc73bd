/*
 * Covers the level HUD from the start of a level to its result: cash from progress, objective
 * text, countdown, dialogs and awards. The countdown waits for OK on the objective, so tests that
 * need running time click it first. The HUD writes the world's time scale itself, 0 at the
 * beginning, on failure and behind the pause dialog, and 1 while the level runs. Timed checks
 * count frame steps of 1/60 s, which makes 120 of them two seconds.
 */
#include "LevelFixture.hpp"

using ::testing::ElementsAre;

TEST_F(LevelTest, CashByProgressAtLevelStart) {
  // Progress 1 to 10 gives 200 each, so 7 gives 1400. Outside that range cashall isn't written,
  // and the 99 put there beforehand must remain.
  struct Case {
    int opll;
    std::optional<int> cashall;
  } cases[] = {{0, std::nullopt}, {1, 200},           {7, 1400},
               {10, 2000},        {11, std::nullopt}, {-3, std::nullopt}};
  for (const Case& c : cases) {
    prefs_->write("opll", c.opll);
    prefs_->write("cashall", 99);
    start("Level02");
    EXPECT_EQ(prefs_->read("cashall"), c.cashall.value_or(99)) << c.opll;
    EXPECT_EQ(hud().Cashfor, c.opll);
    if (c.cashall) {
      EXPECT_EQ(hud().cash, *c.cashall);
    }
  }
}

TEST_F(LevelTest, ObjectiveAndTimeByBuildIndex) {
  struct Case {
    const char* scene;
    const char* text;
    float time;
  } cases[] = {
      {"Level01",
       "Step into your duty; enter the gates of the city where there is a huge fire. Go and put "
       "out the fire",
       1000},
      {"Level03", " Accept the task, go to the location and rescue people stuck inside berrals",
       150},
      {"Extra13", "A wave of Enemy is comming. Shoot them all.", 550},
      {"Extra15", "authored objective", 520},
  };
  for (const Case& c : cases) {
    start(c.scene);
    EXPECT_EQ(TextLabel(at("HUD/Objective/Text")).text(), c.text) << c.scene;
    // Exact comparison works because nothing has been counted down before OK.
    EXPECT_EQ(hud().remainingTime(), c.time) << c.scene;
  }
}

TEST_F(LevelTest, LevelOneLogsProgressTwiceThenItsTime) {
  prefs_->write("opll", 4);
  start("Level01");
  // The whole log in order: progress is logged twice, and the time follows after both.
  EXPECT_THAT(log_.lines(), ElementsAre("4", "4", "Level Time 1000"));
}

TEST_F(LevelTest, TimeScaleIsZeroUntilTheHudsFirstFrame) {
  // Loaded and stepped by hand, so that exactly one frame step lies between the load and the
  // check.
  loader_->loadIndex(loader_->indexOf("Level03"));
  world_.step();
  // OnBegin wrote 0, then the first OnFrame wrote 1; the first frame itself ran at the old scale.
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  EXPECT_FALSE(hud().countdownRunning());
  steps(10);
  EXPECT_EQ(hud().remainingTime(), 150.0f) << "no countdown before OK";
}

TEST_F(LevelTest, CountdownFailsOnTheFirstFrameUnderOneSecond) {
  start("Level03");
  click("HUD/Objective/OK");
  EXPECT_FALSE(shown("HUD/Objective"));
  EXPECT_TRUE(shown("HUD/Controls"));
  EXPECT_FALSE(shown("HUD/IntroCamera"));
  int frames = 0;
  while (!shown("HUD/FailedDialog")) {
    // Checked before each step: time under one second with no dialog yet means that the frame
    // which should have failed the level didn't.
    ASSERT_GE(hud().remainingTime(), 1.0f) << "failed late";
    world_.step();
    ++frames;
    ASSERT_LT(frames, 20000);
  }
  EXPECT_LT(hud().remainingTime(), 1.0f);
  // The time left can be at most one frame below 1, which shows that the level failed on the first
  // frame under the limit.
  EXPECT_GT(hud().remainingTime(), 1.0f - 1.0f / 60.0f - 1e-4f);
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
  // 149 s of countdown at 60 frames a second; the float subtractions land just below 1.
  EXPECT_EQ(frames, 8940);
  float left = hud().remainingTime();
  steps(5);
  EXPECT_EQ(hud().remainingTime(), left) << "the world stays stopped";
}

TEST_F(LevelTest, BackKeyCallsOkAgain) {
  start("Level05");
  click("HUD/Objective/OK");
  steps(3);
  // Hidden by hand because the first OK already showed it; only a second OK can bring it back.
  at("HUD/Controls").setActive(false);
  input_.pressKey(Key::Escape);
  steps(1);
  input_.beginFrame();
  EXPECT_TRUE(shown("HUD/Controls")) << "DemoOn is activated again";
  EXPECT_FALSE(shown("HUD/Objective"));
  EXPECT_TRUE(hud().countdownRunning());
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
}

TEST_F(LevelTest, OkInLevelOneSwapsTheHelicopters) {
  // Level06 swaps just as Level01 does; Level02 is the counterexample where OK leaves both
  // helicopters alone.
  for (const char* scene : {"Level01", "Level06", "Level02"}) {
    start(scene);
    click("HUD/Objective/OK");
    bool swapped = std::string(scene) != "Level02";
    EXPECT_EQ(shown("Helicopterfake03"), !swapped) << scene;
    EXPECT_EQ(shown("Helicopterorg03"), swapped) << scene;
  }
}

TEST_F(LevelTest, SuccessRaisesProgressButNeverLowersItNorWritesInLevelTwelve) {
  // Success stores the level's number only when it is higher than the saved progress: Level05
  // takes 2 to 5, while Level03 leaves 5. Level12 keeps even a 3.
  struct Case {
    const char* scene;
    int before;
    int after;
  } cases[] = {{"Level03", 5, 5},
               {"Level03", 2, 3},
               {"Level05", 2, 5},
               {"Level12", 11, 11},
               {"Level12", 3, 3}};
  for (const Case& c : cases) {
    prefs_->write("opll", c.before);
    start(c.scene);
    hud().Dia_Success();
    EXPECT_EQ(prefs_->read("opll"), c.after) << c.scene << " from " << c.before;
    EXPECT_TRUE(shown("HUD/SuccessDialog"));
    EXPECT_FALSE(shown("HUD/PauseButton"));
  }
}

// The pause dialog holds the world: the HUD's own write of every frame keeps it at 0 until
// Resume. The back key's OK runs one frame, then the dialog holds the world again.
TEST_F(LevelTest, PauseHoldsTheWorldUntilResume) {
  start("Level04");
  click("HUD/Objective/OK");
  steps(2);
  click("HUD/PauseButton");
  float before = hud().remainingTime();
  double now = world_.clock().now();
  steps(30);
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
  EXPECT_EQ(hud().remainingTime(), before) << "no countdown behind the pause dialog";
  EXPECT_EQ(world_.clock().now(), now) << "scaled time stands";

  // The frame step that handles the key still runs at scale 0; the 1 it leaves behind counts for
  // the next step, which is why just one sixtieth is missing afterwards.
  input_.pressKey(Key::Escape);
  steps(1);
  input_.beginFrame();
  EXPECT_EQ(world_.clock().timeScale(), 1.0f) << "OK writes 1 after the HUD's own write";
  EXPECT_TRUE(shown("HUD/PauseDialog"));
  steps(1);
  EXPECT_NEAR(before - hud().remainingTime(), 1.0f / 60.0f, 1e-4f) << "one frame runs";
  EXPECT_EQ(world_.clock().timeScale(), 0.0f) << "and the dialog holds the world again";
  float held = hud().remainingTime();
  steps(10);
  EXPECT_EQ(hud().remainingTime(), held);

  click("HUD/PauseDialog/Resume");
  EXPECT_FALSE(shown("HUD/PauseDialog"));
  // All ten steps count, so Resume must set the scale at once and not a frame later.
  steps(10);
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  EXPECT_NEAR(held - hud().remainingTime(), 10.0f / 60.0f, 1e-4f) << "Resume runs the level";
}

TEST_F(LevelTest, GiveCashTwiceWithinTwoSecondsBooksOneHundred) {
  // Each award adds 50 to this: 30 becomes 80, then 130.
  prefs_->write("Cash", 30);
  start("Level02");
  click("HUD/Objective/OK");
  hud().GiveCash();
  EXPECT_TRUE(shown("HUD/Dollar"));
  Vec3 from = at("HUD/Dollar").position();
  steps(30);
  Vec3 mid = at("HUD/Dollar").position();
  Vec3 target = at("HUD/CashPanel/Slot").position();
  EXPECT_LT(distance(mid, target), distance(from, target)) << "the image flies towards the panel";
  // The second award starts half a second into the first and uses the same image. Both keep their
  // own two seconds, so they are booked at frame steps 120 and 150, counted from the first call.
  hud().GiveCash();
  steps(90);
  EXPECT_EQ(prefs_->read("Cash"), 80) << "the first award is booked 2 s after it began";
  steps(30);
  EXPECT_EQ(prefs_->read("Cash"), 130);
  EXPECT_FALSE(shown("HUD/Dollar"));
  EXPECT_EQ(at("HUD/Dollar").position(), Vec3::zero());
}

TEST_F(LevelTest, HeadShotBadgeShowsForTwoSeconds) {
  start("Level02");
  click("HUD/Objective/OK");
  hud().HeadShot();
  EXPECT_TRUE(shown("HUD/HeadShot"));
  // One frame step short of two seconds, to catch a badge that goes too early; the next step must
  // hide it.
  steps(119);
  EXPECT_TRUE(shown("HUD/HeadShot"));
  steps(1);
  EXPECT_FALSE(shown("HUD/HeadShot"));
  hud().ShowFadePanel();
  EXPECT_TRUE(shown("HUD/FadePanel"));
}
