#pragma once

// The on-screen driving controls under the player's fingers.
//
// Must: let several pointers (fingers by id, the mouse as one more) each hold one control at
// the same time — a steering wheel, a pedal or arrow, a slider — and turn what is held, with
// the device's tilt, into the truck's throttle and steering.
//
// Assumes: pointer positions and moves are in drawable pixels, as the layout's rectangles are;
// the tilt reading is the accelerometer's sideways component in m/s², positive to the right.
//
// Algorithm: a pointer that goes down on a control keeps it until it comes up. A wheel turns by
// the angle the pointer sweeps around its centre, full lock at its `lock` degrees, and springs
// back when let go. The pedals count in every mode; the wheel, the arrows and the tilt count
// only in their own steering mode and only while shown. Each steering control's sensitivity
// slider scales it from half (0) through as-is (0.5) to one and a half times (1).

#include <optional>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/UiLayout.hpp"

class TouchControls {
 public:
  // Takes the pointer when it goes down on a wheel, a drive button or a slider.
  bool down(World& world, const UiElement& element, long long pointer, float x, float y);
  // Moves the control the pointer holds; false when it holds none.
  bool move(World& world, long long pointer, float dx, float dy);
  // Lets go of the pointer's control; false when it held none.
  bool up(World& world, long long pointer);
  bool holds(long long pointer) const;

  // The accelerometer's latest sideways reading, m/s².
  void setTilt(float sideways) { tilt_ = sideways; }
  std::optional<float> tilt() const { return tilt_; }

  // What the controls shown ask of the truck now, each -1..1.
  DriveInput drive(const World& world, PhysicsWorld::SteeringSource source) const;

 private:
  struct Hold {
    long long pointer;
    SceneObject control;
    UiRect area;
    float x;
    float y;
  };

  void grab(World& world, Hold& hold);
  void turnWheel(World& world, Hold& hold, float x, float y);
  void slide(World& world, Hold& hold);
  void calibrate(World& world);

  std::vector<Hold> holds_;
  std::optional<float> tilt_;
};
