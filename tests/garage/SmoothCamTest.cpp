/*
 * Exercises the showroom script that sits on the camera: progress and cash, the unlock operations,
 * browsing and the camera's movement. Browsing goes through the count field, which the arrows
 * change and a frame step turns into visible items, saved choices and the camera's target. Each
 * frame step also loads cash again from cashall and applies progress to it, so tests of the
 * unlocks look before stepping. The movement tests run at 50 frames a second, which makes the
 * distance covered per frame a round number.
 */
#include "GarageFixture.hpp"
#include "garage/SmoothCam.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
const char* const kCamera = "Showroom/Camera";
// The order is the browse index. The first four entries are dragons and the trucks start at index
// 4, so from there on an item's number equals its index.
const char* const kItems[] = {"Dragon1", "Dragon2", "Dragon3", "Dragon4", "Truck4", "Truck5",
                              "Truck6",  "Truck7",  "Truck8",  "Truck9",  "Truck10"};

class ShowroomTest : public GarageTest {
 protected:
  SmoothCam& cam() { return script<SmoothCam>(kCamera); }
  std::string item(int k) { return std::string("Showroom/Items/") + kItems[k]; }
  // The specs are numbered from 1, so item 0 belongs to Sp1 and item 10 to Sp11.
  std::string sp(int k) { return "Showroom/Specs/Sp" + std::to_string(k + 1); }
  std::string reveal(int k) { return "Showroom/Reveal/Start" + std::to_string(k); }
  // Shows index `k` through the arrows' field and runs one frame step.
  void browseTo(int k) {
    cam().count = k;
    steps(1);
  }
};
}  // namespace

TEST_F(ShowroomTest, ProgressRevealsStartObjectsAndOverwritesCash) {
  // Progress from 1 up shows the objects up to its own number, at most ten, and leaves cash at
  // minus 200 for each: progress 3 gives -600, and 14 is treated like 10. With 0 or less, cash is
  // just what cashall holds.
  struct Case {
    int opll;
    int cashall;
    int cash;
    int revealed;
  } cases[] = {{0, 450, 450, 0},
               {-2, 300, 300, 0},
               {3, 600, -600, 3},
               {10, 2000, -2000, 10},
               {14, 2000, -2000, 10}};
  for (const Case& c : cases) {
    prefs_->write("opll", c.opll);
    prefs_->write("cashall", c.cashall);
    start("Garage");
    // Cleared after the start so that the lines below come from a single frame step.
    log_.clear();
    steps(1);
    EXPECT_EQ(cam().cash, c.cash) << c.opll;
    EXPECT_EQ(cam().Cashfor, c.opll);
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(shown(reveal(k)), k <= c.revealed) << "start" << k << " at progress " << c.opll;
    if (c.revealed >= 2) {
      EXPECT_THAT(log_.lines(), ElementsAre("200", "400")) << "every frame step";
    } else {
      EXPECT_THAT(log_.lines(), IsEmpty());
    }
    EXPECT_EQ(prefs_->read("cashall"), c.cashall) << "cash is never saved";
  }
}

TEST_F(ShowroomTest, UnlocksSucceedOnlyFromCashAtLeastTheirThreshold) {
  // An unlock doesn't take its price off the cash; it sets cash to minus the threshold, so unlock3
  // at 600 leaves -600 and not 0. Only unlock1 and unlock2 show an object directly.
  struct Case {
    const char* op;
    int threshold;
    const char* reveals;
  } cases[] = {{"unlock1", 200, "Start1"},  {"unlock2", 400, "Start2"},  {"unlock3", 600, nullptr},
               {"unlock4", 800, nullptr},   {"unlock5", 1000, nullptr},  {"unlock6", 1200, nullptr},
               {"unlock7", 1400, nullptr},  {"unlock8", 1600, nullptr},  {"unlock9", 1800, nullptr},
               {"unlock10", 2000, nullptr}, {"unlock111", 2200, nullptr}};
  // Progress must be 0, because a higher value would turn cash negative during the start and every
  // unlock would be refused.
  prefs_->write("opll", 0);
  for (const Case& c : cases) {
    std::string op = std::string("SmoothCam.") + c.op;
    prefs_->write("cashall", c.threshold - 1);
    start("Garage");
    call(kCamera, op);
    EXPECT_EQ(cam().cash, c.threshold - 1) << c.op << " refused one short";
    // Set by hand with no frame step before the call, since a step would load cash from cashall
    // again, which is still one short.
    cam().cash = c.threshold;
    call(kCamera, op);
    EXPECT_EQ(cam().cash, -c.threshold) << c.op;
    for (int k = 1; k <= 10; ++k) {
      std::string name = "Start" + std::to_string(k);
      EXPECT_EQ(shown(reveal(k)), c.reveals != nullptr && name == c.reveals) << c.op << " " << name;
    }
  }
}

TEST_F(ShowroomTest, UnlockTwoAtProgressZeroHoldsUntilTheNextFrameStep) {
  // 50 more than unlock 2 needs. The surplus doesn't survive: cash becomes -400, not 50.
  prefs_->write("cashall", 450);
  start("Garage");
  click("Showroom/UI/Unlock2");
  EXPECT_EQ(cam().cash, -400);
  EXPECT_TRUE(shown(reveal(2)));
  click("Showroom/UI/Unlock2");
  EXPECT_EQ(cam().cash, -400) << "refused: cash is now below 400";
  steps(1);
  EXPECT_EQ(cam().cash, 450) << "reloaded from cashall";
  EXPECT_TRUE(shown(reveal(2))) << "a revealed object stays";
}

TEST_F(ShowroomTest, NoUnlockSucceedsOnceProgressHasOverwrittenCash) {
  // The start already leaves cash at -600, below even the 200 that unlock1 asks for, although
  // cashall holds enough for unlock3.
  prefs_->write("opll", 3);
  prefs_->write("cashall", 600);
  start("Garage");
  for (const char* op : {"unlock1", "unlock2", "unlock3", "unlock111"}) {
    call(kCamera, std::string("SmoothCam.") + op);
    EXPECT_EQ(cam().cash, -600) << op;
  }
}

TEST_F(ShowroomTest, ArrowsWrapAtTheirEndsAndLogTheNewIndex) {
  // The two ends aren't mirror images: Right goes from 10 to 0, but Left goes from 0 to 2.
  struct Case {
    const char* button;
    int from;
    int to;
  } cases[] = {{"Right", 10, 0}, {"Right", 4, 5}, {"Right", 9, 10},
               {"Left", 0, 2},   {"Left", 5, 4},  {"Left", 1, 0}};
  start("Garage");
  for (const Case& c : cases) {
    cam().count = c.from;
    log_.clear();
    click(std::string("Showroom/UI/") + c.button);
    EXPECT_EQ(cam().count, c.to) << c.button << " from " << c.from;
    EXPECT_THAT(log_.lines(), ElementsAre(std::to_string(c.to)));
  }
}

TEST_F(ShowroomTest, BrowsingShowsOneItemAndStoresItemsTwoToTenAtOnce) {
  prefs_->write("PlayerInfo", 9);
  start("Garage");
  // Rows build on each other. Items 2 to 10 save their index, while 0 and 1 leave the last saved
  // one: after 2 is stored, browsing to 1 still reads 2, and going from 10 to 0 still reads 10.
  struct Case {
    int count;
    int playerInfo;
  } cases[] = {{0, 9}, {1, 9}, {7, 7}, {2, 2}, {1, 2}, {10, 10}, {0, 10}};
  for (const Case& c : cases) {
    browseTo(c.count);
    EXPECT_EQ(prefs_->read("PlayerInfo"), c.playerInfo) << c.count;
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(shown(item(k)), k == c.count) << "item " << k << " at " << c.count;
      EXPECT_EQ(shown(sp(k)), k == c.count) << "sp" << k + 1 << " at " << c.count;
    }
    EXPECT_EQ(at(item(c.count)), cam().target);
  }
}

TEST_F(ShowroomTest, FirstThreeItemsOwnTheDragonObjectsLaterOnesLeaveThem) {
  start("Garage");
  browseTo(2);
  EXPECT_FALSE(shown("Showroom/Extras/DragonOne"));
  EXPECT_FALSE(shown("Showroom/Extras/DragonTwo"));
  EXPECT_TRUE(shown("Showroom/Extras/DragonThree"));
  browseTo(3);
  EXPECT_TRUE(shown("Showroom/Extras/DragonThree")) << "unchanged from 3 on";
  // Switched on by hand at item 3 to show that frame steps there don't touch it; back at item 2
  // the step puts it down again.
  at("Showroom/Extras/DragonOne").setActive(true);
  steps(1);
  EXPECT_TRUE(shown("Showroom/Extras/DragonOne"));
  browseTo(2);
  EXPECT_FALSE(shown("Showroom/Extras/DragonOne")) << "re-applied at 2";
  EXPECT_FALSE(shown("Showroom/Extras/DragonTwo"));
  EXPECT_TRUE(shown("Showroom/Extras/DragonThree"));
}

TEST_F(ShowroomTest, SelectedAnimalByItemNameWithTheTwoLociiLines) {
  // The code is the index for the first four items and 0 for Truck5. "good" needs item 1 with
  // locii at 2, and "good1" needs item 3 with locii2 at 2. Items 0, 2 and 5 have both keys at 2
  // and still log nothing.
  struct Case {
    int count;
    int code;
    int locii;
    int locii2;
    std::vector<std::string> lines;
  } cases[] = {{0, 0, 2, 2, {}},        {1, 1, 2, 0, {"good"}}, {1, 1, 1, 2, {}}, {2, 2, 2, 2, {}},
               {3, 3, 0, 2, {"good1"}}, {3, 3, 2, 3, {}},       {5, 0, 2, 2, {}}};
  start("Garage");
  for (const Case& c : cases) {
    // No item uses 9 as its code, so an expected 0 proves that the frame step wrote the key.
    prefs_->write("SelectedAnimal", 9);
    prefs_->write("locii", c.locii);
    prefs_->write("locii2", c.locii2);
    cam().count = c.count;
    log_.clear();
    steps(1);
    EXPECT_EQ(prefs_->read("SelectedAnimal"), c.code) << kItems[c.count];
    EXPECT_EQ(log_.lines(), c.lines) << kItems[c.count];
  }
}

TEST_F(ShowroomTest, PlayButtonsStoreTheirVehicleThenOpenTheLevelScreen) {
  struct Case {
    // Operation numbers start at 1 and vehicles at 0, so play11 stores 10. These operations can
    // also store 0 and 1, which browsing never saves.
    const char* op;
    int vehicle;
  } cases[] = {{"play1", 0}, {"play2", 1}, {"play6", 5}, {"play11", 10}};
  for (const Case& c : cases) {
    prefs_->write("PlayerInfo", -5);
    start("Garage");
    call(kCamera, std::string("SmoothCam.") + c.op);
    EXPECT_EQ(prefs_->read("PlayerInfo"), c.vehicle) << c.op;
    steps(1);
    EXPECT_EQ(loader_->currentName(), "Level Selection") << c.op;
  }
  start("Garage");
  click("Showroom/UI/Play11");
  // The item on show is still 0 here, so this frame step doesn't write over the stored 10.
  steps(1);
  EXPECT_EQ(prefs_->read("PlayerInfo"), 10);
  EXPECT_EQ(loader_->currentName(), "Level Selection");
}

TEST_F(ShowroomTest, IndexWithoutAnItemLogsOnceAndLeavesTheItemsAlone) {
  prefs_->write("PlayerInfo", 4);
  start("Garage");
  for (int bad : {11, -1, 40}) {
    // Returning to a valid item first gives each bad index the same state to leave alone: item 3
    // shown, followed and saved.
    browseTo(3);
    log_.clear();
    browseTo(bad);
    // Together with the step in browseTo the bad index lasts four frame steps, but just one line
    // may be logged.
    steps(3);
    EXPECT_THAT(log_.lines(), ElementsAre("garage: SmoothCam on 'Camera' has no showroom item " +
                                          std::to_string(bad) + " (it has 11)"));
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(shown(item(k)), k == 3) << bad;
      EXPECT_EQ(shown(sp(k)), k == 3) << bad;
    }
    EXPECT_EQ(cam().target, at(item(3))) << "still following the last item";
    EXPECT_TRUE(cam().enabled());
    EXPECT_EQ(prefs_->read("PlayerInfo"), 3);
  }
}

TEST_F(ShowroomTest, MissingTargetLogsTheErrorAndStopsTheCamera) {
  // This scene's item list is empty, so index 0 already fails: first the missing item is logged,
  // then the missing target, and the camera switches itself off.
  start("BareGarage");
  EXPECT_THAT(log_.lines(),
              ElementsAre("garage: SmoothCam on 'Camera' has no showroom item 0 (it has 0)",
                          "No target is set in the SmoothFollow Script attached to Camera"));
  EXPECT_FALSE(cam().enabled());
  EXPECT_EQ(at(kCamera).position(), (Vec3{10, 5, 10}));
  log_.clear();
  // A marker value: a frame step that still ran would load cash from cashall and replace the 77.
  cam().cash = 77;
  steps(5);
  EXPECT_THAT(log_.lines(), IsEmpty()) << "no frame or after-frame steps any more";
  EXPECT_EQ(cam().cash, 77);
  EXPECT_EQ(at(kCamera).position(), (Vec3{10, 5, 10}));
}

TEST_F(ShowroomTest, DestroyedTargetCountsAsMissing) {
  start("Garage");
  at(item(0)).destroy();
  steps(1);
  // Clearing here means the error has to come from the second frame step after the destroy, not
  // from the first.
  log_.clear();
  steps(1);
  EXPECT_THAT(log_.lines(),
              testing::Contains("No target is set in the SmoothFollow Script attached to Camera"));
  EXPECT_FALSE(cam().enabled());
  Vec3 stopped = at(kCamera).position();
  steps(3);
  EXPECT_EQ(at(kCamera).position(), stopped);
}

namespace {
// The camera example: 50 frames a second, the item at the origin facing +z, up +y.
class FiftyFpsShowroomTest : public GarageTest {
 protected:
  // At 0.02 s a frame, a rate of 6 units a second gives steps of 0.12, and 60 degrees a second
  // gives turns of 1.2 degrees.
  FiftyFpsShowroomTest() : GarageTest(0.02f) {}
  SmoothCam& cam() { return script<SmoothCam>(kCamera); }
  SceneObject camera() { return at(kCamera); }
};
}  // namespace

TEST_F(FiftyFpsShowroomTest, CameraStepsByRateTowardsThePointBehindAndAbove) {
  const Vec3 from{10, 5, 10};
  // Three units behind an item that faces +z, and one unit above it.
  const Vec3 wanted{0, 1, -3};
  start("Garage");
  // The start has already run one frame step, so the camera stands one step away from where the
  // scene put it.
  Vec3 p = camera().position();
  EXPECT_NEAR(distance(from, p), 0.12f, 1e-5f) << "6 × 0.02 × 1 units in the frame";
  EXPECT_NEAR(distance(p, wanted), distance(from, wanted) - 0.12f, 1e-4f) << "straight at W";
  // Looking from where it stood at the start of the step, turned by 60 × 0.02 × 1 degrees.
  EXPECT_NEAR(angleBetween(Quat::identity(), camera().rotation()), 1.2f, 1e-2f);
  // The turn must go the short way towards the item: what is left of the angle has to shrink by
  // the full 1.2 degrees, not merely change.
  Quat towards = lookRotation(Vec3{0, 0, 0} - from, Vec3::up());
  EXPECT_NEAR(angleBetween(camera().rotation(), towards),
              angleBetween(Quat::identity(), towards) - 1.2f, 1e-2f);
}

TEST_F(FiftyFpsShowroomTest, CameraSettlesExactlyAndHoldsStill) {
  start("Garage");
  // The way is about 16.9 units, or some 141 steps of 0.12, so 400 leave ample room. The exact
  // comparison below holds only if the last, shorter step lands on the point instead of passing
  // it.
  steps(400);
  EXPECT_EQ(camera().position(), (Vec3{0, 1, -3}));
  Quat settled = camera().rotation();
  EXPECT_LT(angleBetween(settled, lookRotation(Vec3{0, -1, 3}, Vec3::up())), 1e-2f);
  steps(5);
  EXPECT_EQ(camera().position(), (Vec3{0, 1, -3}));
  EXPECT_EQ(camera().rotation(), settled);
}

TEST_F(FiftyFpsShowroomTest, CameraStandsStillAtTimeScaleZero) {
  start("Garage");
  steps(3);
  Vec3 p = camera().position();
  Quat q = camera().rotation();
  world_.clock().setTimeScale(0.0f);
  // Ten frame steps with no scaled time in them. The check after the restart expects a single step
  // of 0.12, so the time spent standing isn't made up.
  steps(10);
  EXPECT_EQ(camera().position(), p);
  EXPECT_EQ(camera().rotation(), q);
  world_.clock().setTimeScale(1.0f);
  steps(1);
  EXPECT_NEAR(distance(camera().position(), p), 0.12f, 1e-5f);
}

TEST_F(FiftyFpsShowroomTest, CameraFollowsTheItemOnShow) {
  start("Garage");
  // Moved before it becomes the target, so the camera has to leave the line to the first item and
  // settle three behind and one above x = 20.
  at("Showroom/Items/Dragon2").setPosition({20, 0, 0});
  cam().count = 1;
  steps(600);
  EXPECT_EQ(camera().position(), (Vec3{20, 1, -3}));
}
