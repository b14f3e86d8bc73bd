#include "PhysicsFixture.hpp"

using ::testing::Contains;

// One second of walking on open ground from each stick deflection.
TEST_F(PhysicsTest, JoystickWalksTheFirefighterAndTurnsHimWhereHeWalks) {
  struct Case {
    float h, v, verticalSpeed;
    Vec3 moved;  // expected, to a tenth
  };
  const Case cases[] = {
      {0.0f, 1.0f, 7.0f, {0.0f, 0.0f, 7.0f}},     // walk
      {0.0f, 1.0f, 3.0f, {0.0f, 0.0f, 3.0f}},     // the slow gait
      {0.0f, -0.5f, 10.0f, {0.0f, 0.0f, -5.0f}},  // run, half back
      {1.0f, 0.0f, 7.0f, {7.0f, 0.0f, 0.0f}},     // sideways at the gait's speed too
      {0.6f, 0.8f, 10.0f, {6.0f, 0.0f, 8.0f}},    // slantwise, no faster than straight
      {1.0f, 1.0f, 10.0f, {7.07f, 0.0f, 7.07f}},  // a corner of the square is the rim
      {0.0f, 0.0f, 7.0f, {0.0f, 0.0f, 0.0f}},     // a resting thumb
  };
  for (const Case& c : cases) {
    clearWorld();
    ground();
    SceneObject stick;
    SceneObject f = firefighter({0.0f, 0.0f, 0.0f}, stick);
    steps(30);  // settle onto the ground
    Vec3 start = f.position();
    Joystick(stick).setVerticalSpeed(c.verticalSpeed);
    physics_.setWalkInput(world_, c.h, c.v);
    steps(60);
    Vec3 moved = f.position() - start;
    EXPECT_NEAR(moved.x, c.moved.x, 0.1f) << c.h << " " << c.v;
    EXPECT_NEAR(moved.y, 0.0f, 0.05f) << c.h << " " << c.v;
    EXPECT_NEAR(moved.z, c.moved.z, 0.1f) << c.h << " " << c.v;
    if (length(c.moved) > 0.0f) {
      EXPECT_GT(dot(f.forward(), normalize(c.moved)), 0.99f) << "faces where he walks";
    }
  }
}

TEST_F(PhysicsTest, WalkingIsBlockedBySolidsNotByVolumes) {
  ground();
  SceneObject stick;
  SceneObject f = firefighter({0.0f, 0.0f, 0.0f}, stick);
  addProbe(f, "ff");
  box("Drum", {0.0f, 1.0f, 4.0f}, {3.0f, 2.0f, 1.0f});
  SceneObject fire = box("FireZone", {0.0f, 1.0f, 2.0f}, {3.0f, 2.0f, 1.0f}, true);
  world_.setTag(fire, "fireCh");
  Joystick(stick).setVerticalSpeed(7.0f);
  physics_.setWalkInput(world_, 0.0f, 1.0f);
  steps(120);
  EXPECT_NEAR(f.position().z, 4.0f - 0.5f - 0.4f, 0.1f) << "stands against the drum";
  std::vector<std::string> j = take();
  EXPECT_EQ(count(j, "ff:enter FireZone"), 1);
  EXPECT_EQ(count(j, "ff:hit Drum"), 1);
}

TEST_F(PhysicsTest, HiddenJoystickLeavesTheFirefighterStanding) {
  ground();
  SceneObject stick;
  SceneObject f = firefighter({0.0f, 0.0f, 0.0f}, stick);
  physics_.setWalkInput(world_, 0.0f, 1.0f);
  steps(30);
  stick.setActive(false);
  Vec3 at = f.position();
  steps(60);
  EXPECT_NEAR(distance(f.position(), at), 0.0f, 0.01f);
}

TEST_F(PhysicsTest, SprayFollowsTheFirefightersFacing) {
  ground();
  SceneObject stick;
  SceneObject f = firefighter({0.0f, 0.0f, 0.0f}, stick);
  SceneObject nozzle = world_.createObject("fire", f);
  nozzle.setLocalPosition({0.0f, 1.2f, 0.5f});
  ParticleEmitterData d;
  d.rate = 30.0f;
  d.speed = 10.0f;
  d.lifetime = 2.0f;
  world_.components(nozzle)->set(d);
  SceneObject east = box("East", {6.0f, 1.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
  addProbe(east, "east");
  physics_.setWalkInput(world_, 1.0f, 0.0f);  // turn to +x
  steps(10);
  physics_.setWalkInput(world_, 0.0f, 0.0f);
  take();
  steps(60);
  EXPECT_GT(count(take(), "east:particle fire"), 10);
}

TEST_F(PhysicsTest, WalkWithoutACharacterSaysSo) {
  physics_.setWalkInput(world_, 1.0f, 0.0f);
  EXPECT_THAT(log_.lines(), Contains("physics: walk: no character has a joystick to deflect"));
}

namespace {

// An orbiting follow camera pitched down 20 degrees on `target`, rigid so poses are exact.
SceneObject lookCamera(World& world, SceneObject target, FollowCameraData d) {
  SceneObject cam = world.createObject("LookCam");
  cam.setEulerAngles({20.0f, 0.0f, 0.0f});
  d.target = target;
  d.smoothing = 0.0f;
  d.orbit = true;
  world.components(cam)->set(d);
  return cam;
}

}  // namespace

// The look camera on foot: a follow camera turned by its own rotation, as a look-around script
// turns it, circling the point above the firefighter.
TEST_F(PhysicsTest, AnOrbitingCameraStartsBehindTheFirefighterAndCirclesHimAsItTurns) {
  ground();
  SceneObject stick;
  SceneObject f = firefighter({3.0f, 0.0f, 2.0f}, stick);
  f.setEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
  FollowCameraData d;
  d.distance = 7.0f;
  d.lookHeight = 1.5f;
  SceneObject cam = lookCamera(world_, f, d);
  auto expectOrbit = [&](Vec3 heading, const char* what) {
    Vec3 look = f.position() + Vec3::up() * 1.5f;
    EXPECT_NEAR(distance(cam.position(), look), 7.0f, 1e-3f) << what;
    EXPECT_GT(dot(cam.forward(), normalize(look - cam.position())), 0.9999f) << what;
    Vec3 ahead = cam.forward();
    EXPECT_GT(dot(normalize(Vec3{ahead.x, 0.0f, ahead.z}), heading), 0.9999f) << what;
    EXPECT_NEAR(toDegrees(std::asin(-ahead.y)), 20.0f, 0.05f) << what << ": its own pitch";
  };
  steps(1);
  expectOrbit({1.0f, 0.0f, 0.0f}, "placed first behind him, as he faces");
  cam.setEulerAngles(cam.eulerAngles() + Vec3{0.0f, 90.0f, 0.0f});
  steps(1);
  expectOrbit({0.0f, 0.0f, -1.0f}, "turned a quarter, it circles him");
  // He walks off; it follows, keeping the heading it was turned to.
  Joystick(stick).setVerticalSpeed(5.0f);
  physics_.setWalkInput(world_, 1.0f, 0.0f);
  steps(60);
  expectOrbit({0.0f, 0.0f, -1.0f}, "after a walk");
}

// On foot the look camera swings back behind a firefighter who stands still once the player has
// left it alone a while, so his jet goes into the screen; never while he walks or it is dragged.
TEST_F(PhysicsTest, AnOrbitingCameraLeftAloneSwingsBehindAFirefighterWhoStandsStill) {
  ground();
  SceneObject stick;
  SceneObject f = firefighter({0.0f, 0.0f, 0.0f}, stick);
  f.setEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
  FollowCameraData d;
  d.recenterAfter = 1.0f;
  d.recenter = 4.0f;
  SceneObject cam = lookCamera(world_, f, d);
  auto yawBehind = [&] {
    Vec3 a = cam.forward();
    Vec3 he = f.forward();
    return toDegrees(std::acos(std::clamp(
        dot(normalize(Vec3{a.x, 0.0f, a.z}), normalize(Vec3{he.x, 0.0f, he.z})), -1.0f, 1.0f)));
  };
  steps(30);  // placed behind him, settled on the ground
  ASSERT_LT(yawBehind(), 0.1f);

  // Dragged a quarter turn, then a look-around script writes its zero turn back every frame.
  cam.setEulerAngles(cam.eulerAngles() + Vec3{0.0f, 90.0f, 0.0f});
  for (int i = 0; i < 54; ++i) {
    steps(1);
    cam.setEulerAngles(cam.eulerAngles());
  }
  EXPECT_NEAR(yawBehind(), 90.0f, 0.5f) << "left alone under a second: it stays turned";
  for (int i = 0; i < 120; ++i) {
    steps(1);
    cam.setEulerAngles(cam.eulerAngles());
  }
  EXPECT_LT(yawBehind(), 2.0f) << "left alone: behind him again";
  EXPECT_NEAR(toDegrees(std::asin(-cam.forward().y)), 20.0f, 0.05f) << "its own pitch kept";

  // Dragged a little every frame: the player is looking round, it never swings back.
  cam.setEulerAngles(cam.eulerAngles() + Vec3{0.0f, 60.0f, 0.0f});
  for (int i = 0; i < 180; ++i) {
    steps(1);
    cam.setEulerAngles(cam.eulerAngles() + Vec3{0.0f, 0.05f, 0.0f});
  }
  EXPECT_GT(yawBehind(), 66.0f) << "while dragged: 60 degrees and 9 more, none taken back";

  // Walking: behind a walker it would chase a sideways stick round in circles.
  Joystick(stick).setVerticalSpeed(5.0f);
  physics_.setWalkInput(world_, 0.0f, 1.0f);
  steps(10);
  float walking = yawBehind();
  steps(180);
  EXPECT_NEAR(yawBehind(), walking, 1.0f) << "while he walks";
}
