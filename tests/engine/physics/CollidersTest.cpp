/*
 * Checks how colliders and bodies act as the game changes them: static, dynamic, kinematic or
 * trigger, hidden, copied, destroyed or moved through a parent. A test builds a small scene, runs
 * frames with steps or drive, then compares positions or the journal that probes write, with
 * entries such as "crate:hit Ground". Reading the journal with take also empties it, so a later
 * take shows only what happened since. Changes made to an object are followed by at least one step
 * before their effect is checked, because the simulation picks them up there.
 */
#include "PhysicsFixture.hpp"

#include <cmath>
#include <functional>
#include <string>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST_F(PhysicsTest, DynamicBodyFallsAndComesToRestOnTheGround) {
  ground();
  SceneObject crate = dynamicBox("Crate", {0.0f, 5.0f, 0.0f}, Vec3::one(), 10.0f);
  addProbe(crate, "crate");
  steps(180);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
  EXPECT_EQ(count(take(), "crate:hit Ground"), 1) << "one landing, then resting contact";
}

// A kinematic body moves only with its object: not by gravity, not when pushed.
TEST_F(PhysicsTest, KinematicBodyIsNeitherPushedNorPulled) {
  struct Case {
    bool kinematic;
    bool pushed;
  };
  // The dynamic row is the control: it shows that the truck reaches the crate and can push it, so
  // the kinematic crate staying put means something.
  for (Case c : {Case{false, true}, Case{true, false}}) {
    clearWorld();
    ground();
    SceneObject crate = dynamicBox("Crate", {0.0f, 0.5f, 8.0f}, Vec3::one(), 50.0f);
    SceneObject t = truck();
    steps(30);
    RigidBody(crate).setKinematic(c.kinematic);
    Vec3 before = crate.position();
    drive(1.0f, 0.0f, 180);
    EXPECT_EQ(distance(crate.position(), before) > 1.0f, c.pushed) << "kinematic " << c.kinematic;
    if (c.kinematic) {
      // Compared exactly, since a kinematic pose must not pick up even a rounding error from the
      // solver.
      EXPECT_EQ(crate.position(), before);
      // The crate's near face is at 8 - 0.5 = 7.5; allowing 2 for the truck's length ahead of its
      // position leaves 5.5.
      EXPECT_LT(t.position().z, 8.0f - 0.5f - 2.0f) << "and it still blocks";
    }
  }
}

TEST_F(PhysicsTest, SwitchingKinematicStopsAndRestartsAFall) {
  SceneObject crate = dynamicBox("Crate", {0.0f, 50.0f, 0.0f}, Vec3::one(), 1.0f);
  steps(30);
  float falling = crate.position().y;
  EXPECT_LT(falling, 49.0f);
  RigidBody(crate).setKinematic(true);
  // One step lets the switch take effect before the height is recorded; after it the height must
  // not change at all.
  steps(1);
  float held = crate.position().y;
  steps(60);
  EXPECT_EQ(crate.position().y, held);
  crate.setPosition({0.0f, 40.0f, 0.0f});
  steps(1);
  EXPECT_EQ(crate.position().y, 40.0f) << "the game places a kinematic body";
  RigidBody(crate).setKinematic(false);
  steps(30);
  EXPECT_LT(crate.position().y, 39.0f);
}

TEST_F(PhysicsTest, ColliderTurnedTriggerStopsBlockingAndReportsTheOverlap) {
  ground();
  SceneObject drum = box("Drum", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  addProbe(drum, "drum");
  SceneObject ball = dynamicBox("Ball", {0.0f, 4.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
  steps(90);
  // The drum's top is at 1 + 1 = 2, and half the ball's height is 0.25, so it rests at 2.25. On
  // the ground it rests at 0.25, still within the drum's span of 0 to 2, which is why no exit is
  // due yet.
  EXPECT_NEAR(ball.position().y, 2.25f, 0.05f) << "resting on the drum";
  EXPECT_THAT(take(), Contains("drum:hit Ball"));
  Collider(drum).setTrigger(true);
  steps(90);
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f) << "fell through to the ground";
  std::vector<std::string> j = take();
  EXPECT_EQ(count(j, "drum:enter Ball"), 1);
  EXPECT_EQ(count(j, "drum:exit Ball"), 0) << "still inside";
  // The ball has not left, yet the enter must get its exit, because a solid collider has no
  // overlaps to end later.
  Collider(drum).setTrigger(false);
  steps(1);
  EXPECT_THAT(take(), Contains("drum:exit Ball")) << "solid again: no longer a volume";
}

TEST_F(PhysicsTest, DeactivatingAnObjectEndsItsOverlapsWithAnExitToTheOtherSide) {
  SceneObject zone = box("Zone", Vec3::zero(), {4.0f, 4.0f, 4.0f}, true);
  addProbe(zone, "zone");
  SceneObject crate = world_.createObject("Crate");
  world_.components(crate)->set(ColliderData{});
  // The zone has no body, and two static things do not report each other, so the crate needs one
  // to be noticed.
  world_.components(crate)->set(BodyData{BodyType::Kinematic, 1.0f});
  addProbe(crate, "crate");
  steps(2);
  EXPECT_THAT(take(), Contains("zone:enter Crate"));
  crate.setActive(false);
  steps(2);
  // The whole journal in order: the exit comes before the zone's own frame callbacks, and the
  // hidden crate gets no event, not even an exit of its own.
  EXPECT_THAT(take(), ElementsAre("zone:exit Crate", "zone:frame", "zone:after", "zone:frame",
                                  "zone:after"));
  crate.setActive(true);
  steps(1);
  EXPECT_THAT(take(), Contains("zone:enter Crate")) << "back in: a new overlap";
}

TEST_F(PhysicsTest, DestroyingAnObjectEndsItsOverlapsSilently) {
  SceneObject zone = box("Zone", Vec3::zero(), {4.0f, 4.0f, 4.0f}, true);
  addProbe(zone, "zone");
  SceneObject coin = world_.createObject("Coin");
  world_.components(coin)->set(ColliderData{});
  world_.components(coin)->set(BodyData{BodyType::Kinematic, 1.0f});
  steps(2);
  EXPECT_THAT(take(), Contains("zone:enter Coin"));
  coin.destroy();
  steps(3);
  for (const std::string& e : take())
    EXPECT_EQ(e.find("exit"), std::string::npos) << e;
  // The overlap still names the coin when it is destroyed, so it has to be dropped without using
  // the dead handle.
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("stale handle"))));
}

TEST_F(PhysicsTest, StaticThingsDoNotReportEachOther) {
  ground();
  SceneObject zone = box("Zone", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
  addProbe(zone, "zone");
  SceneObject wall = box("Wall", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  addProbe(wall, "wall");
  steps(10);
  // Contact entries name the other object after a space, as in "zone:enter Crate", while lifecycle
  // entries such as "zone:frame" have none.
  for (const std::string& e : take())
    EXPECT_EQ(e.find(' '), std::string::npos) << "only lifecycle events: " << e;
}

TEST_F(PhysicsTest, SensorRidingOnTheTruckIgnoresTheTruckButSeesTheRoad) {
  ground();
  SceneObject t = truck();
  // Reaches out to the right, through the truck's own box.
  SceneObject sensor = box("Sensor", {2.0f, 1.0f, 1.5f}, {6.0f, 1.0f, 2.0f}, true, t);
  addProbe(sensor, "sensor");
  // The sensor spans x from -1 to 5 and the cone from 3.5 to 4.5, so the sensor sweeps over it as
  // the truck drives past.
  SceneObject cone = box("Cone", {4.0f, 1.0f, 12.0f}, {1.0f, 2.0f, 1.0f});
  world_.components(cone)->set(BodyData{BodyType::Kinematic, 1.0f});
  drive(1.0f, 0.0f, 120);
  std::vector<std::string> j = take();
  EXPECT_EQ(count(j, "sensor:enter Truck"), 0);
  EXPECT_EQ(count(j, "sensor:enter Cone"), 1);
  EXPECT_GT(sensor.position().z, 12.0f) << "carried along";
}

TEST_F(PhysicsTest, CopiedObjectJoinsTheSimulationWithItsOwnBody) {
  ground();
  SceneObject crate = dynamicBox("Crate", {0.0f, 0.5f, 0.0f}, Vec3::one(), 10.0f);
  steps(10);
  // Copied after the original has been simulated, so a body shared between the two would drag the
  // original along to x 5.
  SceneObject copy = crate.copy({5.0f, 10.0f, 0.0f}, Quat::identity());
  addProbe(copy, "copy");
  steps(120);
  EXPECT_NEAR(copy.position().y, 0.5f, 0.05f) << "fell and landed";
  EXPECT_NEAR(crate.position().x, 0.0f, 1e-3f) << "the original stays";
  EXPECT_EQ(count(take(), "copy:hit Ground"), 1);
}

// A switched-off body is left alone until its object changes: whatever the game did to it
// meanwhile holds once it is switched on again.
TEST_F(PhysicsTest, HiddenBodyTakesWhatWasDoneToItWhenShown) {
  struct Case {
    const char* what;
    // Runs while the crate is hidden; landed then judges where it is two seconds after being
    // shown.
    std::function<void(SceneObject crate)> act;
    std::function<bool(Vec3 at)> landed;
  };
  // Shown again, an untouched or moved crate lands at 0.5, a kinematic one hangs at 5, and a
  // volume drops through the ground.
  const Case cases[] = {
      {"nothing", [](SceneObject) {}, [](Vec3 at) { return std::fabs(at.y - 0.5f) < 0.05f; }},
      {"moved",
       [](SceneObject c) {
         c.setPosition({10.0f, 3.0f, 0.0f});
       },
       [](Vec3 at) { return std::fabs(at.x - 10.0f) < 0.05f && std::fabs(at.y - 0.5f) < 0.05f; }},
      {"made kinematic", [](SceneObject c) { RigidBody(c).setKinematic(true); },
       [](Vec3 at) { return at.y > 4.0f; }},
      {"made a volume", [](SceneObject c) { Collider(c).setTrigger(true); },
       [](Vec3 at) { return at.y < -1.0f; }},
  };
  for (const Case& c : cases) {
    clearWorld();
    ground();
    SceneObject crate = dynamicBox("Crate", {0.0f, 5.0f, 0.0f}, Vec3::one(), 10.0f);
    crate.setActive(false);
    steps(30);
    c.act(crate);
    steps(30);
    // The std::string makes this compare text, not pointers. Hidden, the crate keeps exactly the
    // height it was given: 3 if moved, otherwise 5.
    EXPECT_EQ(crate.position().y, c.what == std::string("moved") ? 3.0f : 5.0f)
        << c.what << ": nothing moves it while hidden";
    crate.setActive(true);
    steps(120);
    EXPECT_TRUE(c.landed(crate.position())) << c.what << ": at " << crate.position().y;
  }
}

// A static shelf that has rested for a while still follows whatever the game does to it or
// to its holder: a ball on it falls to the ground once the shelf is gone from under it.
TEST_F(PhysicsTest, RestingStaticColliderFollowsItsObjectAndItsHolder) {
  struct Case {
    const char* what;
    std::function<void(SceneObject holder, SceneObject shelf)> act;
  };
  const Case cases[] = {
      {"shelf moved",
       [](SceneObject, SceneObject s) {
         s.setPosition({20.0f, 2.0f, 0.0f});
       }},
      {"holder moved",
       [](SceneObject h, SceneObject) {
         h.setPosition({20.0f, 0.0f, 0.0f});
       }},
      {"holder turned",
       [](SceneObject h, SceneObject) {
         // A quarter turn about z swings the shelf from 2 above the holder to 2 beside it, clear
         // of the ball at x 0.
         h.setLocalRotation(fromEulerDegrees({0.0f, 0.0f, 90.0f}));
       }},
      {"holder hidden", [](SceneObject h, SceneObject) { h.setActive(false); }},
      {"shelf a volume", [](SceneObject, SceneObject s) { Collider(s).setTrigger(true); }},
  };
  for (const Case& c : cases) {
    clearWorld();
    ground();
    SceneObject holder = world_.createObject("Holder");
    // Offset from the holder, so turning the holder swings it away.
    SceneObject shelf = box("Shelf", {0.0f, 2.0f, 0.0f}, {2.0f, 0.5f, 2.0f}, false, holder);
    shelf.setLocalPosition({0.0f, 2.0f, 0.0f});
    SceneObject ball = dynamicBox("Ball", {0.0f, 4.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    steps(120);
    // The shelf's top is at 2.25, plus 0.25 for half the ball. It must hold first, or reaching the
    // ground later would prove nothing about the change.
    ASSERT_NEAR(ball.position().y, 2.5f, 0.05f) << c.what << ": resting on the shelf";
    c.act(holder, shelf);
    steps(120);
    EXPECT_NEAR(ball.position().y, 0.25f, 0.05f) << c.what << ": fell to the ground";
  }
}

// The game moves a holder every frame; a shelf put on it later moves with it as the first one
// does: once the holder has carried them away, balls dropped where the shelves were fall to
// the ground and balls dropped where they went land on them.
TEST_F(PhysicsTest, ShelfPutOnAHolderMovedEveryFrameMovesWithIt) {
  ground();
  SceneObject holder = world_.createObject("Holder");
  box("First", {0.0f, 2.0f, 0.0f}, {2.0f, 0.5f, 2.0f}, false, holder);
  // Sets the position before each step even when it is unchanged, so the holder counts as touched
  // on every frame.
  auto hold = [&](Vec3 at, int frames) {
    for (int i = 0; i < frames; ++i) {
      holder.setPosition(at);
      steps(1);
    }
  };
  // The holder has been in use for 30 frames with one shelf before the second joins, so the later
  // shelf cannot rely on being there from the start.
  hold(Vec3::zero(), 30);
  box("Later", {0.0f, 2.0f, 6.0f}, {2.0f, 0.5f, 2.0f}, false, holder);
  // Made now and held back, so that nothing is made once the holder moves.
  const struct {
    Vec3 at;
    // Expected resting height: 0.25 on the bare ground where a shelf used to be, 2.5 on a shelf
    // that arrived with the holder.
    float lands;
  } drops[] = {{{0.0f, 4.0f, 0.0f}, 0.25f},
               {{0.0f, 4.0f, 6.0f}, 0.25f},
               {{20.0f, 4.0f, 0.0f}, 2.5f},
               {{20.0f, 4.0f, 6.0f}, 2.5f}};
  std::vector<SceneObject> balls;
  for (const auto& d : drops) {
    balls.push_back(dynamicBox("Ball", d.at, {0.5f, 0.5f, 0.5f}, 1.0f));
    balls.back().setActive(false);
  }
  hold(Vec3::zero(), 30);
  // The shelves get five frames at their new place before the balls appear, so no ball meets one
  // on its way.
  hold({20.0f, 0.0f, 0.0f}, 5);
  for (SceneObject& b : balls)
    b.setActive(true);
  hold({20.0f, 0.0f, 0.0f}, 120);
  // Balls and drops share their order, so the index pairs each ball with its expected height.
  for (size_t i = 0; i < balls.size(); ++i)
    EXPECT_NEAR(balls[i].position().y, drops[i].lands, 0.05f)
        << "dropped at x " << drops[i].at.x << ", z " << drops[i].at.z;
}
