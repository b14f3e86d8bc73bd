#pragma once

// The autopilot's wishes played through the player's controls (PlayerControls), as fingers,
// keys or a game controller would give them.
//
// Algorithm: a device that cannot give the value wished for (a key is down or up, a stick does
// nothing inside its dead zone) gives a run of the nearest values it can, carrying what is
// still owed to the next frame, so that over a few frames it averages to the wish (error
// diffusion). Walking wishes are along the ground; each device turns them to the screen first,
// relative to the camera in use, as the controls turn them back.

#include <array>
#include <memory>
#include <vector>

#include "app/DriveOutput.hpp"
#include "engine/ui/PlayerControls.hpp"

// A run of the steps a device can give, averaging to the wish.
class Pulse {
 public:
  // `step`: the device's smallest output but 0; `analog`: it gives anything from there to 1.
  float next(float wish, float step, bool analog);

 private:
  float owed_ = 0.0f;
};

// The walking wish on the screen: right of and away from the camera in use.
struct ScreenLean {
  float right;
  float up;
};
ScreenLean onScreen(const World& world, float x, float z);

// Where the touch output's fingers land, in the pixels of the screen whose layout they read:
// on the player's controls themselves, or on a screen that hands its touches on to them as a
// player's are (the browser page's canvas).
class Fingers {
 public:
  virtual ~Fingers() = default;
  virtual std::vector<UiElement> layout(const World& world) = 0;
  virtual void down(World& world, long long finger, float x, float y) = 0;
  // From where it was, (fromX, fromY), to (x, y).
  virtual void move(World& world, long long finger, float fromX, float fromY, float x, float y) = 0;
  virtual void up(World& world, long long finger, float x, float y) = 0;
  // The device held so that its accelerometer reads `sideways` m/s² across the screen.
  virtual void tilt(float sideways) = 0;
  // The end of the output's drive: what the fingers hold reaches the truck.
  virtual void drove(World& world) = 0;
};

class TouchOutput final : public DriveOutput {
 public:
  // Straight on the controls, laid out on a screen of the reference size.
  TouchOutput(FrameInput& input, PhysicsWorld& physics);
  TouchOutput(PhysicsWorld& physics, std::unique_ptr<Fingers> fingers);
  void drive(World& world, float throttle, float steer) override;
  void walk(World& world, float x, float z) override;
  void stop() override;

 private:
  enum Finger { kGas, kBrake, kLeft, kRight, kWheel, kStick, kFingers };
  struct Touch {
    bool down = false;
    float x = 0.0f;
    float y = 0.0f;
  };
  // Puts the finger down on the control's centre or lifts it; none shown, it lifts.
  void hold(World& world, Finger finger, const UiElement* control, bool on);
  void moveTo(World& world, Finger finger, float x, float y);
  void steerWheel(World& world, const UiElement* wheel, float steer);

  PhysicsWorld& physics_;
  std::unique_ptr<Fingers> fingers_;
  std::array<Touch, kFingers> touches_{};
  // Where the finger on the wheel is, degrees clockwise from the top of the rim.
  float wheelAngle_ = 0.0f;
  Pulse throttle_;
  Pulse steer_;
};

class KeysOutput final : public DriveOutput {
 public:
  KeysOutput(FrameInput& input, PhysicsWorld& physics);
  void drive(World& world, float throttle, float steer) override;
  void walk(World& world, float x, float z) override;
  void stop() override;

 private:
  void hold(Key key, bool on);

  FrameInput& input_;
  PlayerControls controls_;
  Pulse throttle_;
  Pulse steer_;
  // The walk still owed on the screen, for the eight ways the arrows walk.
  ScreenLean owed_{0.0f, 0.0f};
};

class GamepadOutput final : public DriveOutput {
 public:
  GamepadOutput(FrameInput& input, PhysicsWorld& physics);
  void drive(World& world, float throttle, float steer) override;
  void walk(World& world, float x, float z) override;
  void stop() override;

 private:
  PlayerControls controls_;
  Pulse throttle_;
  Pulse steer_;
  Pulse walkX_;
  Pulse walkY_;
};
