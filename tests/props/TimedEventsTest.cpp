/*
 * Plays the level scene to exact frames and checks its timed events: the cut-scene handover, the
 * helicopter swap, the self-hiding objects, the spawner and the copied environment. Timed calls
 * count scaled seconds and wait while the world is stopped, whereas the spawner counts frames and
 * goes on. As start plays frame 1, steps(n) after it ends in frame n + 1. Most checks therefore
 * look at the frame before an event and then at the event's own frame.
 */
#include "PropsFixture.hpp"
#include "level/timerscript.hpp"
#include "props/ok.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Has to match the fixture's default frame length of 1/60 s, on which the frame numbers in this
// file depend.
constexpr int kFps = 60;
}

// Frame 1 is the scene's first frame, where every script begins; a timed call of d seconds
// runs in frame 1 + d × 60.
TEST_F(PropsTest, CutSceneShowsTheBusAtEightSecondsAndHandsOverAtThirteenInOneFrame) {
  start("Level");
  timerscript& countdown = script<timerscript>("HUD");
  // Ends in frame 480; the bus is due in frame 1 + 8 * 60 = 481.
  steps(8 * kFps - 1);
  EXPECT_FALSE(shown("Bus"));
  steps(1);
  EXPECT_TRUE(shown("Bus")) << "8 s after begin";
  // Ends in frame 780, the last one before the handover, where nothing may have switched early.
  steps(5 * kFps - 1);
  EXPECT_TRUE(shown("CutScene"));
  EXPECT_FALSE(shown("FollowCam"));
  EXPECT_FALSE(shown("Truck"));
  EXPECT_FALSE(countdown.enabled());
  steps(1);
  EXPECT_FALSE(shown("CutScene")) << "13 s after begin, all in one frame";
  EXPECT_TRUE(shown("FollowCam"));
  EXPECT_TRUE(shown("Truck"));
  EXPECT_TRUE(countdown.enabled());
  steps(kFps / 2);
  EXPECT_EQ(TextLabel(at("HUD/Timer")).text(), "04:59") << "the countdown runs";
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(PropsTest, CutSceneWithoutAnActiveCanvasStillHandsOverAndSaysSo) {
  start("Level");
  // The handover looks for the canvas among active objects only, so it cannot reach the countdown
  // and leaves it disabled, but the other objects still change over.
  at("HUD").setActive(false);
  steps(13 * kFps);
  EXPECT_FALSE(shown("CutScene"));
  EXPECT_TRUE(shown("Truck"));
  EXPECT_FALSE(script<timerscript>("HUD").enabled());
  EXPECT_THAT(log_.lines(),
              ElementsAre("props: DemoSceneScript found no active object tagged 'Canvas' with a "
                          "timerscript"));
}

TEST_F(PropsTest, SwapAndSelfHidingObjectsActOnTheirFrame) {
  struct Case {
    const char* what;
    // Counted like the scene's frames: 3.5 s gives 1 + 210 = 211.
    int frame;  // the frame it happens in
    const char* hidden;
    const char* shownAfter;  // null when nothing appears
  } cases[] = {
      {"helicopter swap at 3.5 s", 211, "Heli/Wreck", "Heli/Rescue"},
      {"offf at 10 s", 601, "Hint", nullptr},
      {"arrowoff 4 s after its first active frame", 241, "Arrow", nullptr},
  };
  for (const Case& c : cases) {
    start("Level");
    // Start has played one frame, so this ends one frame before the event.
    steps(c.frame - 2);
    EXPECT_TRUE(shown(c.hidden)) << c.what;
    if (c.shownAfter) {
      EXPECT_FALSE(shown(c.shownAfter)) << c.what;
    }
    steps(1);
    EXPECT_FALSE(shown(c.hidden)) << c.what;
    if (c.shownAfter) {
      EXPECT_TRUE(shown(c.shownAfter)) << c.what;
    }
  }
}

TEST_F(PropsTest, ArrowCountsItsFourSecondsAnewFromEachReactivation) {
  start("Level");
  steps(119);
  // Off and on again between frames: the pending waits end, frame 121 is a first frame again.
  at("Arrow").setActive(false);
  at("Arrow").setActive(true);
  // Ends in frame 360. The first wait would have hidden the arrow in frame 241, so seeing it here
  // proves that switching it off cancelled that wait.
  steps(240);
  EXPECT_TRUE(shown("Arrow")) << "frame 360";
  steps(1);
  EXPECT_FALSE(shown("Arrow")) << "frame 361, 4 s after frame 121";
  steps(30);
  // Switched on after frame 391, so frame 392 is its first and the arrow goes in frame 392 + 240 =
  // 632.
  at("Arrow").setActive(true);
  steps(240);
  EXPECT_TRUE(shown("Arrow"));
  steps(1);
  EXPECT_FALSE(shown("Arrow"));
}

TEST_F(PropsTest, CopiedArrowCountsFromItsOwnFirstFrame) {
  start("Level");
  steps(99);
  // Made between frames 100 and 101; it joins the frame loop at frame 101.
  SceneObject copy(&world_, world_.copy(at("Arrow").id(), {{0, 0, 0}, Quat::identity()}));
  // Ends in frame 241, when only the original's 4 s are over; the copy began in frame 101 and is
  // due in frame 341.
  steps(141);
  EXPECT_FALSE(shown("Arrow")) << "the original at frame 241";
  EXPECT_TRUE(copy.activeInHierarchy());
  steps(99);
  EXPECT_TRUE(copy.activeInHierarchy()) << "frame 340";
  steps(1);
  EXPECT_FALSE(copy.activeInHierarchy()) << "frame 341, 4 s after its first frame";
}

TEST_F(PropsTest, WithTheWorldStoppedTheTimedEventsWaitWhileTheSpawnerCounts) {
  // Set before start, so that not even the first frame adds running time.
  world_.clock().setTimeScale(0.0f);
  start("Level");
  steps(20 * kFps);
  EXPECT_FALSE(shown("Bus"));
  EXPECT_TRUE(shown("CutScene"));
  EXPECT_FALSE(shown("Truck"));
  EXPECT_TRUE(shown("Heli/Wreck"));
  EXPECT_FALSE(shown("Heli/Rescue"));
  EXPECT_TRUE(shown("Hint"));
  EXPECT_TRUE(shown("Arrow"));
  EXPECT_EQ(named("Enemy").size(), 6u) << "the original and 5 copies, one every 30 frames";
  EXPECT_EQ(world_.scheduler().liveRoutines(), 1u) << "the arrow's waits do not pile up";
  // Running again, each delay is counted in running time from the resume.
  world_.clock().setTimeScale(1.0f);
  // The swap needs 3.5 * 60 = 210 running frames, so it is still one short here. The 1200 stopped
  // frames have not counted towards it.
  steps(209);
  EXPECT_TRUE(shown("Heli/Wreck"));
  steps(1);
  EXPECT_TRUE(shown("Heli/Rescue"));
  // Brings the running frames to 240, the arrow's 4 s; the hint needs 600 and stays.
  steps(30);
  EXPECT_FALSE(shown("Arrow"));
  EXPECT_TRUE(shown("Hint"));
}

// The spawner makes totalenemies - counter copies, one every TimeDelay frames: counter 3 of 5
// leaves two, in frames 1 and 2. A delay of 0 or less makes none. Frames are counted here from the
// moment the spawner is enabled, not from the scene's start.
TEST_F(PropsTest, SpawnerCopiesEveryTimeDelayFramesAtItsPoseOfThatMomentUpToTheTotal) {
  struct Case {
    int32_t TimeDelay;
    int32_t counter;
    int32_t totalenemies;
    std::vector<int> copyFrames;
  } cases[] = {
      {30, 0, 5, {30, 60, 90, 120, 150}},
      {1, 0, 5, {1, 2, 3, 4, 5}},
      {1, 3, 5, {1, 2}},
      {0, 0, 5, {}},
      {-2, 0, 5, {}},
      {1, 5, 5, {}},
      // Started above the total: finished, not copying for ever.
      {1, 7, 5, {}},
  };
  for (const Case& c : cases) {
    start("Level");
    ok& spawner = script<ok>("Lab");
    spawner.TimeDelay = c.TimeDelay;
    spawner.counter = c.counter;
    spawner.totalenemies = c.totalenemies;
    // Enabled only after its fields are set, so that it counts with this case's values from its
    // first frame.
    spawner.setEnabled(true);
    SceneObject lab = at("Lab");
    std::vector<int> frames;
    for (int frame = 1; frame <= 200; ++frame) {
      Vec3 pos{static_cast<float>(frame), 2.0f * static_cast<float>(frame), 0.0f};
      Quat rot = angleAxis(3.0f * static_cast<float>(frame), Vec3::up());
      // The spawner gets a different pose in every frame, so a copy placed with an earlier or
      // later pose would not match.
      lab.setPosition(pos);
      lab.setRotation(rot);
      size_t before = named("Crate").size();
      steps(1);
      std::vector<SceneObject> crates = named("Crate");
      if (crates.size() == before) continue;
      ASSERT_EQ(crates.size(), before + 1) << "one copy a frame at most";
      frames.push_back(frame);
      // The list is in scene order, so the newest copy is the last.
      SceneObject copy = crates.back();
      EXPECT_TRUE(near(copy.position(), pos)) << c.TimeDelay << " frame " << frame;
      EXPECT_TRUE(sameRotation(copy.rotation(), rot)) << frame;
      EXPECT_TRUE(copy.find("Lid").isSet()) << "copied with its children";
    }
    EXPECT_EQ(frames, c.copyFrames) << "TimeDelay " << c.TimeDelay << ", counter " << c.counter;
    EXPECT_EQ(spawner.counter,
              std::max(c.counter, c.counter + static_cast<int32_t>(frames.size())));
    EXPECT_TRUE(near(at("Crate").position(), {-50.0f, 0.0f, 0.0f})) << "the original stays";
  }
}

TEST_F(PropsTest, SpawnerWhoseTemplateIsGoneSaysSoOnceAndCopiesNothing) {
  start("Level");
  ok& spawner = script<ok>("Lab");
  spawner.TimeDelay = 2;
  spawner.totalenemies = 3;
  spawner.setEnabled(true);
  // Destroyed before the first copy is due. Ten frames at a delay of 2 leave room for several
  // attempts, yet there must be one message and no change to the counter.
  at("Crate").destroy();
  steps(10);
  EXPECT_TRUE(named("Crate").empty());
  EXPECT_EQ(spawner.counter, 0);
  EXPECT_EQ(log_.lines().size(), 1u) << ::testing::PrintToString(log_.lines());
}

TEST_F(PropsTest, EnvironmentIsCopiedOnceWhereItStandsWhenTheSceneLoads) {
  start("Level");
  steps(5);
  std::vector<SceneObject> cities = named("City");
  // Stops the test here on a wrong count, because the lines below index the copy, which follows
  // the original.
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_NE(cities[0], cities[1]);
  EXPECT_TRUE(near(cities[1].position(), {5.0f, 0.0f, 7.0f}));
  EXPECT_TRUE(sameRotation(cities[1].rotation(), fromEulerDegrees({0.0f, 30.0f, 0.0f})));
  EXPECT_TRUE(cities[1].find("Block").isSet());
  // A loader that copies its own object is not set off again by its copy.
  std::vector<SceneObject> quarries = named("Quarry");
  ASSERT_EQ(quarries.size(), 2u);
  EXPECT_TRUE(near(quarries[1].position(), {0.0f, 0.0f, -30.0f}));
}
