/*
 * Checks how fast simple props move and whether they follow scaled time or plain frames. The
 * spinner and the mover advance by scaled seconds and stand still at time scale 0. The wheels and
 * the look camera move by a fixed amount per frame even then, though the wheels' stop is timed in
 * scaled seconds. As start already plays the first frame, frame length and time scale are set
 * before it where that frame matters.
 */
#include "PropsFixture.hpp"
#include "props/RoatateCamera.hpp"

TEST_F(PropsTest, RotationTurnsAboutItsOwnZBy252DegreesPerScaledSecond) {
  world_.clock().setFrameSeconds(0.02f);
  start("Motion");
  Quat turned = at("Spinner").localRotation();
  // 252 degrees a second times 0.02 s, for the one frame that start has played.
  EXPECT_TRUE(sameRotation(turned, angleAxis(5.04f, Vec3::forward()))) << "5.04 degrees at 0.02 s";
  world_.clock().setTimeScale(0.0f);
  steps(2);
  EXPECT_TRUE(sameRotation(at("Spinner").localRotation(), turned)) << "no turn while stopped";
}

TEST_F(PropsTest, MoverGoesAlongItsOwnFacingAtFiveUnitsPerScaledSecond) {
  world_.clock().setFrameSeconds(0.02f);
  start("Motion");
  SceneObject mover = at("Mover");
  ASSERT_TRUE(near(mover.forward(), {1.0f, 0.0f, 0.0f})) << "authored facing world x";
  // 5 units a second times 0.02 s is 0.1, added along the mover's own forward, which is world x.
  EXPECT_TRUE(near(mover.position(), {1.1f, 2.0f, 3.0f}));
  world_.clock().setTimeScale(0.0f);
  steps(2);
  EXPECT_TRUE(near(mover.position(), {1.1f, 2.0f, 3.0f})) << "no move while stopped";
}

TEST_F(PropsTest, WheelsTurnTwentyDegreesEveryFrameForFourScaledSecondsAtAnyFrameRate) {
  for (int fps : {30, 60, 120}) {
    world_.clock().setFrameSeconds(1.0f / static_cast<float>(fps));
    start("Motion");
    SceneObject wheel = at("Wheel");
    Quat before = Quat::identity();
    int turning = 0;
    for (int frame = 1; frame <= 6 * fps; ++frame) {
      // Frame 1 was played by start, so the loop only looks at it.
      if (frame > 1) steps(1);
      Quat now = wheel.localRotation();
      if (angleBetween(before, now) > 1.0f) {
        EXPECT_TRUE(turnedBy(before, now, 20.0f)) << fps << " fps, frame " << frame;
        EXPECT_TRUE(sameRotation(now, before * angleAxis(20.0f, Vec3::right()))) << "about own x";
        // Fails if turning stops and begins again, because the count then lags behind the frame
        // number.
        EXPECT_EQ(turning, frame - 1) << "turns in an unbroken run from the first frame";
        ++turning;
      }
      before = now;
    }
    // Every frame up to and including the one where the 4 s call runs (after the frame steps).
    EXPECT_EQ(turning, 4 * fps + 1) << fps << " fps";
  }
}

TEST_F(PropsTest, WheelsKeepTurningWhileTheWorldIsStoppedAndTheirFourSecondsWait) {
  world_.clock().setTimeScale(0.0f);
  start("Motion");
  SceneObject wheel = at("Wheel");
  steps(10 * 60 - 1);
  Quat before = wheel.localRotation();
  steps(1);
  EXPECT_TRUE(turnedBy(before, wheel.localRotation(), 20.0f)) << "still turning after 600 frames";
  world_.clock().setTimeScale(1.0f);
  // One frame more than 4 s, as the frame in which the stop falls due still turns.
  steps(4 * 60 + 1);
  before = wheel.localRotation();
  steps(1);
  EXPECT_TRUE(turnedBy(before, wheel.localRotation(), 0.0f)) << "stopped 4 running seconds later";
}

TEST_F(PropsTest, LookCameraTurnsByPointerMovementTimesSensitivityEachFrame) {
  // The camera starts at Euler (10, 20, 30). In the third row yaw is 20 - 2 * 3 = 14 and pitch is
  // 10 - 0.5 * 3 = 8.5, so Mouse Y is subtracted; roll never changes.
  struct Case {
    float mouseX;
    float mouseY;
    float senstivity;  // below 0: the component's own default
    float timeScale;
    Vec3 euler;
  } cases[] = {
      {1.0f, 0.0f, -1.0f, 1.0f, {10.0f, 25.0f, 30.0f}},
      {0.0f, 1.0f, -1.0f, 1.0f, {5.0f, 20.0f, 30.0f}},
      {-2.0f, 0.5f, 3.0f, 1.0f, {8.5f, 14.0f, 30.0f}},
      {0.0f, -4.0f, -1.0f, 1.0f, {30.0f, 20.0f, 30.0f}},
      // Per frame, not per second: it turns with the world stopped too.
      {1.0f, 1.0f, -1.0f, 0.0f, {5.0f, 25.0f, 30.0f}},
  };
  for (const Case& c : cases) {
    start("Motion");
    RoatateCamera& camera = script<RoatateCamera>("LookCam");
    EXPECT_EQ(camera.senstivity, 5.0f);
    if (c.senstivity >= 0.0f) camera.senstivity = c.senstivity;
    world_.clock().setTimeScale(c.timeScale);
    input_.setAxis("Mouse X", c.mouseX);
    input_.setAxis("Mouse Y", c.mouseY);
    steps(1);
    // Clears the pointer movement, so the three frames below run without input.
    input_.beginFrame();
    EXPECT_TRUE(sameRotation(at("LookCam").rotation(), fromEulerDegrees(c.euler)))
        << "Mouse X " << c.mouseX << ", Mouse Y " << c.mouseY;
    steps(3);
    EXPECT_TRUE(sameRotation(at("LookCam").rotation(), fromEulerDegrees(c.euler)))
        << "no pointer movement, no turn";
    world_.clock().setTimeScale(1.0f);
  }
}
