/*
 * Plays parking scenes frame by frame and checks the gauge that fills while the truck is inside
 * all four corners, drains once one is left, and ends in the dismount when full. The tests drive
 * it through enter and exit events, then step the world and read fill, visibility and log. Two
 * script classes are covered, each with its own static popup flags, which outlive a scene and are
 * cleared when an instance begins. The time scale is shared by scripts and tests, so the last
 * writer in a frame decides whether the world runs.
 */
#include "MissionsFixture.hpp"
#include "missions/PoliceDestination.hpp"
#include "missions/PoliceDestination1.hpp"
#include "platform/Physics.hpp"

using ::testing::ElementsAre;

namespace {
const char* const kCorners[] = {"Corner1", "Corner2", "Corner3", "Corner4"};
}

class ParkingTest : public MissionsTest {
 protected:
  // The bare bay: no HUD, so the time scale is the test's to set.
  void park(const std::string& truck = "Truck", const std::string& bay = "") {
    // All four corners have to be entered before the gauge rises; bay is a path prefix such as
    // "Bay/" for scenes that nest the corners.
    for (const char* c : kCorners)
      enter(truck, bay + c);
  }
  // Looked up on each call, because every start builds new script instances. Only "Truck" is
  // covered here; in the bare bay "Truck1" goes with PoliceDestination1.
  PoliceDestination& parking() { return script<PoliceDestination>("Truck"); }
};

TEST_F(ParkingTest, DismountsInTheFrameOfTheHundredAndFirstRiseFromEmpty) {
  start("Bay");
  park();
  // Entering the corners does not move the fill by itself, so this is the value before the first
  // rise.
  float previous = fill("Gauge");
  for (int rise = 1; rise <= 100; ++rise) {
    steps(1);
    // One rise a frame with ratef 0, and the gauge is shown while it rises.
    ASSERT_GT(fill("Gauge"), previous) << "rise " << rise;
    ASSERT_TRUE(shown("Gauge")) << "rise " << rise;
    ASSERT_FALSE(shown("OnFoot")) << "dismounted early, at rise " << rise;
    previous = fill("Gauge");
  }
  // Compared exactly on purpose: adding 0.01f a hundred times rounds to just under 1, which is why
  // the dismount needs a 101st rise. Another way of summing, such as rise * 0.01f, would shift the
  // dismount by a frame.
  EXPECT_EQ(fill("Gauge"), 0.99999934f) << "100 single-precision steps fall just short of 1";
  steps(1);
  EXPECT_TRUE(shown("OnFoot"));
  EXPECT_FALSE(shown("Drive"));
  EXPECT_FALSE(shown("Point"));
  EXPECT_FALSE(shown("Gauge")) << "the full gauge is never seen";
  EXPECT_EQ(fill("Gauge"), 0.0f);
  // The dismount also forgets the four corners; flags left set would let the emptied gauge start
  // to fill again.
  EXPECT_FALSE(parking().count || parking().count2 || parking().count3 || parking().count4);
}

TEST_F(ParkingTest, PaceIsOneStepPerRatefSecondsAtMost) {
  start("Bay");
  // Set before the corners are entered, so that every rise in the counted window is paced by it.
  parking().ratef = 0.1f;
  park();
  int rises = 0;
  for (int frame = 0; frame < 120; ++frame) {
    float before = fill("Gauge");
    steps(1);
    if (fill("Gauge") > before) ++rises;
  }
  // Two seconds at one step per 0.1 s, each step waiting for the first frame past `nextt`.
  EXPECT_LE(rises, 20);
  // At 60 frames a second 0.1 s is 6 frames, giving at most 120 / 6 = 20 rises. If rounding makes
  // each step wait a seventh frame, 120 / 7 still gives 17.
  EXPECT_GE(rises, 17);
}

TEST_F(ParkingTest, LeavingACornerHidesAndDrainsComingBackResumes) {
  start("Bay");
  park();
  steps(50);
  float half = fill("Gauge");
  EXPECT_NEAR(half, 0.5f, 1e-5f);
  // One missing corner is enough to turn the rise into a fall at the same pace: 0.50 becomes 0.49
  // after one frame and 0.40 after ten.
  exit("Truck", "Corner2");
  steps(1);
  EXPECT_FALSE(shown("Gauge"));
  EXPECT_FLOAT_EQ(fill("Gauge"), half - 0.01f);
  steps(9);
  EXPECT_NEAR(fill("Gauge"), 0.4f, 1e-5f);
  EXPECT_FALSE(shown("Gauge"));
  float drained = fill("Gauge");
  // The other three corners are still held, so entering this one completes the set, and the gauge
  // goes on from 0.40 to 0.41 instead of starting at 0.
  enter("Truck", "Corner2");
  steps(1);
  EXPECT_TRUE(shown("Gauge"));
  EXPECT_FLOAT_EQ(fill("Gauge"), drained + 0.01f);
}

TEST_F(ParkingTest, FallAtEmptyStaysEmptyAndHides) {
  start("Bay");
  // Shown by hand, so that the frame's hiding of an empty gauge can be observed; no corner is held
  // here.
  at("Gauge").setActive(true);
  steps(1);
  EXPECT_EQ(fill("Gauge"), 0.0f);
  EXPECT_FALSE(shown("Gauge"));
}

TEST_F(ParkingTest, NoStepWhileTheTimeScaleIsZero) {
  start("Bay");
  park();
  steps(10);
  float held = fill("Gauge");
  world_.clock().setTimeScale(0.0f);
  steps(30);
  EXPECT_EQ(fill("Gauge"), held) << "no rise";
  exit("Truck", "Corner4");
  steps(30);
  EXPECT_EQ(fill("Gauge"), held) << "no fall";
  // Hiding belongs to the fall step, so with the world stopped the gauge stays visible although a
  // corner has been left.
  EXPECT_TRUE(shown("Gauge"));
  world_.clock().setTimeScale(1.0f);
  steps(1);
  EXPECT_FLOAT_EQ(fill("Gauge"), held - 0.01f);
}

TEST_F(ParkingTest, PopupsHoldTheTimeScaleAtZeroUntilTheirClassBeginsAgain) {
  struct Case {
    const char* truck;
    const char* object;
    // Pointers to static members: the flag belongs to the class, not to one truck, and each class
    // must leave the other's flag alone.
    bool* flag;
    bool* otherClass;
    std::vector<std::string> log;
  } cases[] = {
      {"Truck", "Popup", &PoliceDestination::popuobool, &PoliceDestination1::popuobool, {"dd"}},
      {"Truck", "sairen", &PoliceDestination::sairenbpool, &PoliceDestination1::sairenbpool, {}},
      {"Truck1", "Popup", &PoliceDestination1::popuobool, &PoliceDestination::popuobool, {"dd"}},
      {"Truck1", "sairen", &PoliceDestination1::sairenbpool, &PoliceDestination::sairenbpool, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.truck) + " leaves " + c.object);
    start("Bay");
    log_.clear();
    exit(c.truck, c.object);
    steps(1);
    EXPECT_TRUE(*c.flag);
    EXPECT_FALSE(*c.otherClass);
    EXPECT_EQ(log_.lines(), c.log);
    EXPECT_FALSE(world_.findPath(c.object).isSet()) << "destroyed at the end of the frame";
    for (int frame = 0; frame < 3; ++frame) {
      // Another writer may set 1; the parking step writes 0 again in every frame.
      world_.clock().setTimeScale(1.0f);
      steps(1);
      EXPECT_EQ(world_.clock().timeScale(), 0.0f);
    }
    // The flag is still set from the previous scene; beginning new instances is what clears it.
    start("Bay");
    EXPECT_FALSE(*c.flag) << "cleared when an instance begins";
    // The frames above left the scale at 0, so it is raised by hand; two frames that leave it at 1
    // show that the hold is over.
    world_.clock().setTimeScale(1.0f);
    steps(2);
    EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  }
}

TEST_F(ParkingTest, InALevelTheHudWritesAfterTheTruckAndTheWorldRuns) {
  start("Level03");
  exit("Truck", "Popup");
  steps(1);
  ASSERT_TRUE(PoliceDestination::popuobool);
  float before = world_.clock().time();
  steps(10);
  // Level scenes put the HUD after the truck: its write of 1 is the last of every frame.
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  EXPECT_GT(world_.clock().time(), before);
}

TEST_F(ParkingTest, DoorsGoWhenLeftNotWhenEnteredAndEveryEntryIsLogged) {
  start("Bay");
  log_.clear();
  enter("Truck", "Door");
  enter("Truck", "Corner1");
  enter("Truck", "Corner2");
  steps(1);
  EXPECT_TRUE(world_.findPath("Door").isSet());
  // Each entry logs "a", and Corner1 adds "alf" after its own.
  EXPECT_THAT(log_.lines(), ElementsAre("a", "a", "alf", "a"));
  log_.clear();
  exit("Truck", "Door");
  exit("Truck", "Sign");
  steps(1);
  EXPECT_FALSE(world_.findPath("Door").isSet());
  EXPECT_TRUE(world_.findPath("Sign").isSet());
  EXPECT_THAT(log_.lines(), ElementsAre("okkk"));
}

TEST_F(ParkingTest, TheTwoDismountsSideBySide) {
  struct Case {
    const char* scene;
    const char* bay;
    std::vector<std::string> corners;
    std::vector<std::string> shownAfter;
    std::vector<std::string> hiddenAfter;
    // True only for a truck that has a body and whose body is kinematic; a truck without one
    // counts as false.
    bool kinematic;
  } cases[] = {
      {"Level01",
       "Bay/",
       {"Corner1", "Corner2", "Corner3", "Corner4"},
       {"BusCam", "OnFoot", "FireMarker", "Truck"},
       {"Firefighter", "Ladder", "FollowCam", "Drive", "Bay/Point", "Truck/Sprite"},
       true},
      {"Level02",
       "Bay/",
       {"Corner1", "Corner2", "Corner3", "Corner4"},
       {"BusCam"},
       {"Firefighter", "Ladder"},
       true},
      {"Level03",
       "Bay/",
       {"Corner1", "Corner2", "Corner3", "Corner4"},
       {"Firefighter"},
       {"Ladder"},
       true},
      {"Level04",
       "Bay/",
       {"Corner1", "Corner2", "Corner3", "Corner4"},
       {"Firefighter", "Ladder"},
       {},
       true},
      {"Level05",
       "Bay/",
       {"Corner1", "Corner2", "Corner3", "Corner4"},
       {"Firefighter"},
       {"Ladder"},
       true},
      {"Rescue",
       "Bay/",
       {"Corner11", "Corner22", "Corner33", "Corner44"},
       {"Firefighter", "OnFoot", "PersonMarker", "Arrow", "Truck/Sprite"},
       {"FollowCam", "Truck/Body", "Drive", "Bay/Point"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    start(c.scene);
    // One rise short of full.
    setFill("HUD/ParkingGauge", 0.999f);
    for (const std::string& corner : c.corners)
      enter("Truck", c.bay + corner);
    steps(1);
    for (const std::string& p : c.shownAfter)
      EXPECT_TRUE(shown(p)) << p;
    for (const std::string& p : c.hiddenAfter)
      EXPECT_FALSE(shown(p)) << p;
    EXPECT_FALSE(shown("HUD/ParkingGauge"));
    EXPECT_EQ(fill("HUD/ParkingGauge"), 0.0f);
    RigidBody body(at("Truck"));
    EXPECT_EQ(body.exists() && body.isKinematic(), c.kinematic);
  }
}

TEST_F(ParkingTest, AMissingGaugeImageIsReportedOnceAndNothingSteps) {
  start("Bay");
  // Point has no Image, so the script finds nothing to fill. It is swapped in before the corners
  // are entered, and the five frames that follow must add one message, not five.
  parking().sp = at("Point");
  log_.clear();
  park();
  steps(5);
  EXPECT_THAT(log_.lines(), ElementsAre("a", "alf", "a", "a", "a",
                                        "missions: the parking gauge of 'Truck' has no Image"));
  EXPECT_FALSE(shown("OnFoot"));
}
