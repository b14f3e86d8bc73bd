/*
 * Drives a truck through small scenes and checks how it moves, steers, brakes and reports
 * contacts, along with the camera that follows it. The tests build a scene, set the drive input
 * through physics_, drive or held keys, step the world, and then read positions or the events that
 * probes recorded. Tests that run several cases of driving clear the world first, so that no case
 * starts from the state the last one left.
 */
#include "PhysicsFixture.hpp"

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace {

// The four corner volumes of a bay centred on `z`, inside the truck's 2 × 4.5 footprint.
std::vector<SceneObject> bay(World& world, float z) {
  std::vector<SceneObject> corners;
  // With a half size of 0.2 the volumes reach 0.9 sideways and 1.9 lengthwise from the bay's
  // centre. The truck reaches 1 and 2.25, so it can cover all four at once with 0.1 and 0.35 to
  // spare.
  const float at[4][2] = {{-0.7f, 1.7f}, {0.7f, 1.7f}, {-0.7f, -1.7f}, {0.7f, -1.7f}};
  for (int i = 0; i < 4; ++i) {
    std::string tag = std::to_string(i + 1);
    SceneObject c = world.createObject("Corner" + tag);
    c.setPosition({at[i][0], 1.0f, z + at[i][1]});
    ColliderData d;
    d.size = {0.4f, 2.0f, 0.4f};
    d.isTrigger = true;
    world.components(c)->set(d);
    world.setTag(c, tag);
    corners.push_back(c);
  }
  return corners;
}

}  // namespace

TEST_F(PhysicsTest, TruckDrivenThroughTheBayEntersAllFourCornersThenLeavesThem) {
  ground();
  SceneObject t = truck();
  addProbe(t, "truck");
  std::vector<SceneObject> corners = bay(world_, 25.0f);
  addProbe(corners[0], "corner1");
  steps(30);  // settle on the suspension
  // Throws away what was recorded while settling, so that the counts below begin with the drive.
  take();

  // Drive until all four corners are held at once.
  physics_.setDriveInput(1.0f, 0.0f);
  std::vector<std::string> seen;
  auto held = [&] {
    for (int i = 1; i <= 4; ++i)
      if (count(seen, "truck:enter Corner" + std::to_string(i)) == 0) return false;
    return true;
  };
  // Stops in the very frame in which the fourth corner is entered, which is what makes the check
  // for exits below meaningful. The limit of 600 frames ends the loop if the truck never gets
  // there.
  for (int f = 0; f < 600 && !held(); ++f) {
    steps(1);
    for (auto& e : take())
      seen.push_back(e);
  }
  EXPECT_THAT(seen, IsSupersetOf({"truck:enter Corner1", "truck:enter Corner2",
                                  "truck:enter Corner3", "truck:enter Corner4"}));
  EXPECT_EQ(count(seen, "corner1:enter Truck"), 1) << "both sides hear of it";
  for (const auto& e : seen)
    EXPECT_EQ(e.find("exit"), std::string::npos) << "the truck is over all four at once: " << e;

  // Drive on: the truck leaves each corner once.
  steps(120);
  std::vector<std::string> after = take();
  for (int i = 1; i <= 4; ++i) {
    std::string corner = "Corner" + std::to_string(i);
    EXPECT_EQ(count(after, "truck:exit " + corner), 1) << corner;
    EXPECT_EQ(count(after, "truck:enter " + corner), 0) << corner;
  }
  EXPECT_GT(t.position().z, 30.0f);
}

TEST_F(PhysicsTest, HittingASolidBoxReachesBothScriptsOnceWhileTheyTouch) {
  ground();
  SceneObject t = truck();
  addProbe(t, "truck");
  SceneObject wall = box("Wall", {0.0f, 1.5f, 15.0f}, {8.0f, 3.0f, 1.0f});
  addProbe(wall, "wall");
  drive(1.0f, 0.0f, 240);  // into the wall and keep pushing
  std::vector<std::string> j = take();
  EXPECT_EQ(count(j, "truck:hit Wall"), 1);
  EXPECT_EQ(count(j, "wall:hit Truck"), 1);
  // The wall's near face is at 14.5. Using 2.2 rather than the truck's full half length of 2.25
  // allows its nose to sink in by 0.05.
  EXPECT_LT(t.position().z, 15.0f - 0.5f - 2.2f) << "the wall blocks";
}

TEST_F(PhysicsTest, SteeringTurnsTheTruckTowardsItsSide) {
  struct Case {
    float steer;
    float sign;
  };
  for (Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
    clearWorld();
    ground();
    SceneObject t = truck();
    steps(30);
    drive(1.0f, c.steer, 120);
    // Multiplying by the sign lets one comparison serve both sides: steering -1 has to end at x
    // below -2.
    EXPECT_GT(t.position().x * c.sign, 2.0f) << "steer " << c.steer;
    EXPECT_GT(t.position().z, 2.0f);
  }
}

// Each way of taking the controls away stops the truck although the throttle stays down.
TEST_F(PhysicsTest, TruckStopsDrivingWhenItsControlsAreSwitchedOff) {
  enum class Off { None, ControlsHidden, ControllerOff, Kinematic, TruckInactive };
  struct Case {
    Off off;
    bool moves;
  };
  const Case cases[] = {{Off::None, true},
                        {Off::ControlsHidden, false},
                        {Off::ControllerOff, false},
                        {Off::Kinematic, false},
                        {Off::TruckInactive, false}};
  for (const Case& c : cases) {
    clearWorld();
    ground();
    SceneObject controls = world_.createObject("BusControl");
    SceneObject t = truck();
    world_.components(t)->get<VehicleData>()->controls = controls;
    world_.components(t)->set(BodyData{BodyType::Dynamic, 1200.0f});
    drive(1.0f, 0.0f, 60);
    // Without this, a truck that never started would pass for one that was stopped.
    ASSERT_GT(t.position().z, 1.0f) << "drives while on";
    switch (c.off) {
      // The control case: with nothing switched off, the throttle set above must still be driving
      // the truck at the end.
      case Off::None:
        break;
      case Off::ControlsHidden:
        controls.setActive(false);
        break;
      case Off::ControllerOff:
        VehicleControl(t).setEnabled(false);
        break;
      case Off::Kinematic:
        RigidBody(t).setKinematic(true);
        break;
      case Off::TruckInactive:
        t.setActive(false);
        break;
    }
    steps(180);  // time to brake
    // Measured only after the braking time, so that rolling to a stop does not count as driving.
    // More than 1 unit in the next 60 steps does.
    float z = t.position().z;
    steps(60);
    EXPECT_EQ(t.position().z - z > 1.0f, c.moves) << static_cast<int>(c.off);
  }
}

TEST_F(PhysicsTest, SteeringSourceFollowsTheVehicleSettings) {
  VehicleSettings s = world_.vehicleSettings();
  struct Case {
    bool wheel;
    bool tilt;
    PhysicsWorld::SteeringSource source;
  };
  const Case cases[] = {{false, false, PhysicsWorld::SteeringSource::Buttons},
                        {true, false, PhysicsWorld::SteeringSource::Wheel},
                        {false, true, PhysicsWorld::SteeringSource::Tilt}};
  for (const Case& c : cases) {
    // Both flags are written in every round, so none carries over from the case before, and a step
    // is run before the source is read.
    s.setUseSteeringWheel(c.wheel);
    s.setUseTilt(c.tilt);
    steps(1);
    EXPECT_EQ(physics_.steeringSource(), c.source);
  }
}

TEST_F(PhysicsTest, HeldArrowKeysDriveTheTruck) {
  ground();
  SceneObject t = truck();
  steps(30);
  input_.holdKey(Key::Up, true);
  steps(90);
  float z = t.position().z;
  EXPECT_GT(z, 3.0f);
  input_.holdKey(Key::Up, false);
  input_.holdKey(Key::S, true);  // brake
  steps(120);
  float stopped = t.position().z;
  steps(30);
  // The bound is on one side only: rolling backwards lowers z and passes, while creeping on by 0.2
  // or more in 30 steps fails.
  EXPECT_LT(t.position().z, stopped + 0.2f) << "braked to a stand or reversing slowly";
}

TEST_F(PhysicsTest, FollowCameraTrailsTheTruckAndLooksAtIt) {
  ground();
  SceneObject t = truck();
  SceneObject cam = world_.createObject("FollowCam");
  FollowCameraData d;
  d.target = t;
  d.distance = 8.0f;
  d.height = 3.0f;
  d.lookHeight = 1.0f;
  d.smoothing = 0.0f;  // rigid, so the pose is exact
  world_.components(cam)->set(d);
  // Steering while driving turns the truck away from the z axis, so a camera offset along the
  // world's axes instead of the truck's heading would miss the wanted spot.
  drive(1.0f, 0.4f, 150);
  Vec3 back = t.forward();
  // Despite its name this is the forward direction, subtracted below. Flattening it keeps the
  // truck's pitch out of the 8 units of distance; the height is added separately.
  back.y = 0.0f;
  Vec3 wanted = t.position() - normalize(back) * 8.0f + Vec3::up() * 3.0f;
  EXPECT_LT(distance(cam.position(), wanted), 1e-3f);
  Vec3 look = normalize(t.position() + Vec3::up() - cam.position());
  EXPECT_GT(dot(cam.forward(), look), 0.9999f);

  // Smoothed, it closes the gap over time and stands still with the clock.
  world_.components(cam)->get<FollowCameraData>()->smoothing = 2.0f;
  const Vec3 away = wanted + Vec3{20.0f, 0.0f, 0.0f};
  cam.setPosition(away);
  world_.clock().setTimeScale(0.0f);
  steps(10);
  EXPECT_EQ(cam.position(), away);
  world_.clock().setTimeScale(1.0f);
  physics_.setDriveInput(0.0f, 0.0f);
  steps(1);
  float gap = distance(cam.position(), wanted);
  EXPECT_LT(gap, 20.0f);
  // wanted was taken before this step and the truck may still be rolling, so the bounds are wide
  // instead of naming an exact share.
  EXPECT_GT(gap, 15.0f) << "a share, not all of it";
}

// The steered wheel's angle off the truck's heading, seen from above; by their axles, which the
// wheel's spin leaves where they are.
float wheelLock(const SceneObject& truck) {
  Vec3 body = truck.rotation() * Vec3{1.0f, 0.0f, 0.0f};
  // Child 0 has to be a steered wheel. A body axle of (1, 0, 0) and a wheel axle of (0.866, 0,
  // -0.5) give a cross of 0.5 and a dot of 0.866, hence 30 degrees.
  Vec3 wheel = truck.child(0).rotation() * Vec3{1.0f, 0.0f, 0.0f};
  float cross = body.z * wheel.x - body.x * wheel.z;
  float dot = body.x * wheel.x + body.z * wheel.z;
  return std::atan2(cross, dot) * 180.0f / 3.14159265f;
}

TEST_F(PhysicsTest, TheSteeringLockEasesAsTheTruckSpeedsUp) {
  ground();
  SceneObject t = truck();
  steps(30);
  drive(0.0f, 1.0f, 2);
  EXPECT_NEAR(wheelLock(t), 30.0f, 1.0f) << "standing, the full lock";
  drive(1.0f, 0.0f, 120);
  float speed = 0.0f;
  {
    Vec3 a = t.position();
    steps(1);
    // The distance covered in one step of a sixtieth of a second, times 60, is the speed in units
    // a second.
    speed = distance(a, t.position()) * 60.0f;
  }
  ASSERT_GT(speed, 8.0f);
  // A single step, so the lock is read at nearly the speed just measured.
  drive(1.0f, 1.0f, 1);
  EXPECT_LT(wheelLock(t), 30.0f * 0.7f) << "at " << speed << " units a second";
  EXPECT_GT(wheelLock(t), 5.0f);
}

TEST_F(PhysicsTest, BrakingStopsTheTruckAndHoldsItBeforeItBacksUp) {
  ground();
  SceneObject t = truck();
  steps(30);
  drive(1.0f, 0.0f, 60);
  physics_.setDriveInput(-1.0f, 0.0f);
  float furthest = t.position().z;
  float last = furthest;
  int stoppedAt = -1;
  int backingAt = -1;
  for (int i = 0; i < 240 && backingAt < 0; ++i) {
    steps(1);
    float z = t.position().z;
    furthest = std::max(furthest, z);
    // Nearly still: slower than half a unit a second.
    if (stoppedAt < 0 && std::abs(z - last) * 60.0f < 0.5f) stoppedAt = i;
    // Backing up is recognised by being 0.3 behind the furthest point, so a slight rock back on
    // the suspension does not count.
    if (z < furthest - 0.3f) backingAt = i;
    last = z;
  }
  ASSERT_GE(backingAt, 0) << "held on, the brake backs the truck up in the end";
  ASSERT_GE(stoppedAt, 0);
  // 35 frames are just under 0.6 seconds, and they include the time it takes to roll back those
  // 0.3 units.
  EXPECT_GE(backingAt - stoppedAt, 35) << "it stood still in between";
}
