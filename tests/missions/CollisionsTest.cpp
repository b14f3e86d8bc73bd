/*
 * Injects hit, enter and exit events into the Roads scene, steps the world and checks which
 * objects are shown, hidden or gone. The trucks C0 to C4 are set up differently, so a test chooses
 * a behaviour by choosing a truck. Events injected before the same step are handled together in
 * that frame, which the coin tests use to bring several contacts into one frame.
 */
#include "MissionsFixture.hpp"
#include "missions/Collisions.hpp"

class CollisionsTest : public MissionsTest {
 protected:
  void hit(const std::string& truck, const std::string& other) {
    event(PhysicsEvent::Kind::Hit, truck, other);
  }
  // Asks whether the path still resolves; a false from shown() could also mean that the object is
  // merely switched off.
  bool gone(const std::string& path) { return !world_.findPath(path).isSet(); }
};

TEST_F(CollisionsTest, ACrashShowsTheNoticeAtOnceAndFailsFourSecondsLater) {
  start("Roads");
  hit("C0", "Wall");
  steps(1);
  EXPECT_TRUE(shown("C0/Crashed"));
  EXPECT_FALSE(shown("HUD/FailedDialog"));
  // The crash was handled in the step before, so these 239 frames end one short of four seconds
  // and the next one completes the 240.
  steps(239);
  EXPECT_FALSE(shown("HUD/FailedDialog"));
  steps(1);
  EXPECT_TRUE(shown("HUD/FailedDialog"));
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
}

TEST_F(CollisionsTest, ThreeCrashesFailThreeTimes) {
  start("Roads");
  int failures = 0;
  // The crashes of frames 0, 60 and 120 are each due 240 frames later, so 600 frames leave room
  // for all three. A crash that replaced or cancelled a waiting one would lower the count.
  for (int frame = 0; frame < 600; ++frame) {
    // A crash a second, for three seconds.
    if (frame % 60 == 0 && frame < 180) hit("C0", "Wall");
    steps(1);
    if (shown("HUD/FailedDialog")) {
      ++failures;
      // Hidden again so that the next failure shows as a new one and the same dialog is not
      // counted in every frame.
      at("HUD/FailedDialog").setActive(false);
    }
  }
  EXPECT_EQ(failures, 3);
}

TEST_F(CollisionsTest, WhatEachMemberCallsACrash) {
  struct Case {
    const char* truck;
    bool onDestroy;
    bool onTraffic;
  } cases[] = {{"C0", true, false}, {"C1", true, true}, {"C2", false, false}, {"C3", false, false}};
  for (const Case& c : cases) {
    for (auto [other, crashes] : {std::pair{"Wall", c.onDestroy}, std::pair{"Car", c.onTraffic}}) {
      SCOPED_TRACE(std::string(c.truck) + " hits " + other);
      // Starts the scene afresh for each pair, because a failure still waiting from one pair could
      // otherwise show up in the next.
      start("Roads");
      hit(c.truck, other);
      steps(1);
      EXPECT_EQ(shown(std::string(c.truck) + "/Crashed"), crashes);
      // Goes past the 240 frames of the delay, so a dialog that is still hidden means no failure
      // was on its way.
      steps(250);
      EXPECT_EQ(shown("HUD/FailedDialog"), crashes);
    }
  }
}

TEST_F(CollisionsTest, CoinsGoForEveryMemberMarkersOnlyForTheCheckpoints) {
  for (const char* truck : {"C0", "C1", "C2", "C3"}) {
    SCOPED_TRACE(truck);
    start("Roads");
    enter(truck, "Coins/Coin1");
    enter(truck, "Marker");
    steps(1);
    EXPECT_TRUE(gone("Coins/Coin1"));
    EXPECT_EQ(gone("Marker"), std::string(truck) == "C3");
  }
}

TEST_F(CollisionsTest, LeavingOneOfTwoTrafficVolumesShowsTheTraffic) {
  start("Roads");
  enter("C2", "TrafficA");
  enter("C2", "TrafficB");
  steps(1);
  EXPECT_FALSE(shown("C2/Traffic"));
  // The truck is still inside TrafficB here: one exit is enough, whatever number of volumes it
  // remains in.
  exit("C2", "TrafficA");
  steps(1);
  EXPECT_TRUE(shown("C2/Traffic"));
}

TEST_F(CollisionsTest, ATargetOfNoCoinsShowsTheParkingPointInTheFirstFrame) {
  start("Roads");
  // A count of 0 already meets a target of 0, so no coin is needed. C3, whose target is 2, is the
  // contrast below.
  EXPECT_TRUE(shown("C4/Parking"));
  EXPECT_EQ(TextLabel(at("C4/Count")).text(), "0");
  EXPECT_EQ(TextLabel(at("C4/Total")).text(), "0");
  EXPECT_FALSE(shown("C3/Parking"));
}

TEST_F(CollisionsTest, CoinsAreCountedToTheTargetAndShownOnScreen) {
  start("Roads");
  auto& chk = script<Collisionschkpoints>("C3");
  enter("C3", "Coins/Coin1");
  steps(1);
  EXPECT_EQ(chk.counter, 1);
  EXPECT_EQ(TextLabel(at("C3/Count")).text(), "1");
  EXPECT_EQ(TextLabel(at("C3/Total")).text(), "2");
  EXPECT_FALSE(shown("C3/Parking"));
  enter("C3", "Coins/Coin2");
  steps(1);
  EXPECT_EQ(TextLabel(at("C3/Count")).text(), "2");
  EXPECT_TRUE(shown("C3/Parking"));
  enter("C3", "Coins/Coin3");
  steps(1);
  EXPECT_EQ(chk.counter, 3);
  EXPECT_TRUE(shown("C3/Parking")) << "stays shown past the target";
}

TEST_F(CollisionsTest, TwoCoinsInOneFrameJumpingPastTheTargetStillOpenTheBay) {
  start("Roads");
  enter("C3", "Coins/Coin1");
  steps(1);
  // The count goes from 1 to 3 within one frame and a check after the frame never sees exactly 2,
  // so the target must count as met by any number from 2 up.
  enter("C3", "Coins/Coin2");
  enter("C3", "Coins/Coin3");
  steps(1);
  EXPECT_EQ(script<Collisionschkpoints>("C3").counter, 3);
  EXPECT_TRUE(shown("C3/Parking"));
}

TEST_F(CollisionsTest, ACoinEnteredTwiceBeforeItGoesCountsOnce) {
  start("Roads");
  // Two colliders of the truck reach the same coin in one physics phase.
  enter("C3", "Coins/Coin1");
  enter("C3", "Coins/Coin1");
  steps(1);
  EXPECT_EQ(script<Collisionschkpoints>("C3").counter, 1);
  EXPECT_TRUE(gone("Coins/Coin1"));
  EXPECT_FALSE(shown("C3/Parking"));
}

TEST_F(CollisionsTest, TheCountStartsAtZeroEachLevel) {
  start("Roads");
  enter("C3", "Coins/Coin1");
  steps(1);
  start("Roads");
  EXPECT_EQ(script<Collisionschkpoints>("C3").counter, 0);
}

TEST_F(CollisionsTest, ACrashWithNoHudToReportToIsOneLogLine) {
  start("Roads");
  // With the reference emptied the notice still appears, but the failure due after 240 frames has
  // nowhere to go. The log is cleared next so that its single line can be matched exactly.
  script<Collisions>("C0").script = {};
  log_.clear();
  hit("C0", "Wall");
  steps(300);
  EXPECT_TRUE(shown("C0/Crashed"));
  EXPECT_FALSE(shown("HUD/FailedDialog"));
  EXPECT_THAT(log_.lines(),
              ::testing::ElementsAre("missions: the crash of 'C0' has no UIScript to report to"));
}
