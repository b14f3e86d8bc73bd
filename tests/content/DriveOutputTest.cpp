#include <gtest/gtest.h>

#include <cmath>

#include "ShippedLevel.hpp"
#include "app/DeviceOutputs.hpp"
#include "engine/kinds/DriveControls.hpp"

// What a device gives frame after frame averages to the wish, in the steps it can give.
TEST(DriveOutputs, APulseAveragesToTheWishInTheStepsTheDeviceGives) {
  struct Case {
    float wish, step;
    bool analog;
    float mean;  // over 100 frames
  } cases[] = {
      {1.0f, 1.0f, false, 1.0f},      // a key held down
      {0.3f, 1.0f, false, 0.3f},      // a key pressed three frames in ten
      {-0.6f, 0.5f, false, -0.5f},    // an arrow steers no more than its sensitivity
      {0.05f, 1.0f, false, 0.0f},     // a foot off the pedal, not a rocking truck
      {0.4f, 0.15f, true, 0.4f},      // a stick outside its dead zone, as it is
      {0.05f, 0.15f, true, 0.05f},    // inside it, nudged out now and then
      {-0.12f, 0.15f, true, -0.12f},  //   either way
  };
  for (const Case& c : cases) {
    Pulse p;
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i) {
      float out = p.next(c.wish, c.step, c.analog);
      if (!c.analog || std::fabs(c.wish) < c.step) {
        EXPECT_TRUE(out == 0.0f || std::fabs(out) == c.step) << c.wish << ": a step it can give";
      }
      sum += out;
    }
    EXPECT_NEAR(sum / 100.0f, c.mean, 0.011f) << c.wish << " " << c.step;
  }
}

TEST_F(ShippedLevel, FingersHoldTheShownPedalsAndTurnTheWheelOfTheModeChosen) {
  open({{"SteeringMode", 1}});
  TouchOutput touch(session_->input(), session_->physics());
  touch.drive(world(), 1.0f, 0.5f);
  EXPECT_TRUE(data<DriveButtonData>("HUD/Controls/Pedals/Gas").held);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Pedals/Brake").held);
  // The slider at its middle steers as turned.
  EXPECT_NEAR(data<SteeringWheelData>("HUD/Controls/Wheel/SteeringWheel").turn, 0.5f, 0.02f);
  touch.drive(world(), -1.0f, -0.25f);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Pedals/Gas").held);
  EXPECT_TRUE(data<DriveButtonData>("HUD/Controls/Pedals/Brake").held);
  EXPECT_NEAR(data<SteeringWheelData>("HUD/Controls/Wheel/SteeringWheel").turn, -0.25f, 0.02f);
  // Controls not shown cannot be touched.
  world().findPath("HUD/Controls").setActive(false);
  touch.drive(world(), 1.0f, 0.0f);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Pedals/Gas").held);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Pedals/Brake").held);
}

TEST_F(ShippedLevel, UntilAModeIsChosenFingersSteerByTheArrowsAndKeysByTheirOwn) {
  open({});
  TouchOutput touch(session_->input(), session_->physics());
  touch.drive(world(), 0.0f, 1.0f);
  EXPECT_TRUE(data<DriveButtonData>("HUD/Controls/Buttons/Arrows/Right").held);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Buttons/Arrows/Left").held);
  touch.drive(world(), 0.0f, -1.0f);
  EXPECT_FALSE(data<DriveButtonData>("HUD/Controls/Buttons/Arrows/Right").held);
  EXPECT_TRUE(data<DriveButtonData>("HUD/Controls/Buttons/Arrows/Left").held);

  KeysOutput keys(session_->input(), session_->physics());
  keys.drive(world(), -1.0f, 1.0f);
  const FrameInput& in = session_->input();
  EXPECT_TRUE(in.keyHeld(Key::Down) && in.keyHeld(Key::Right));
  EXPECT_FALSE(in.keyHeld(Key::Up) || in.keyHeld(Key::Left));
  keys.stop();
  EXPECT_FALSE(in.keyHeld(Key::Down) || in.keyHeld(Key::Right)) << "let go for the next level";
}
