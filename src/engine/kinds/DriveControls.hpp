#pragma once

// On-screen driving controls. The window's input turns fingers on them into the truck's
// throttle and steering; the layout places them and the renderer shows their state.

#include <string_view>

#include "platform/SceneObject.hpp"

// A steering wheel turned by dragging a finger around its centre.
struct SteeringWheelData {
  static constexpr std::string_view kComponentName = "SteeringWheel";
  // Degrees the wheel turns from the middle to full lock.
  float lock = 120.0f;
  // A slider (0..1) that scales the steering: 0 half, 0.5 as turned, 1 one and a half times.
  SceneObject sensitivity;
  // Where the wheel is now, -1 (full left) to 1 (full right); it springs back when let go.
  float turn = 0.0f;
};

// A control held down by a finger: a pedal or an arrow; calibrate takes the tilt at rest.
struct DriveButtonData {
  static constexpr std::string_view kComponentName = "DriveButton";
  enum class Action { Gas, Brake, Left, Right, Calibrate };
  Action action = Action::Gas;
  // For the arrows: a slider (0..1) that scales how far they steer, as for the wheel.
  SceneObject sensitivity;
  bool held = false;
};

// Steering by tilting the device, read from its accelerometer.
struct TiltData {
  static constexpr std::string_view kComponentName = "Tilt";
  // Degrees of tilt from rest to full lock.
  float fullTilt = 30.0f;
  // A slider (0..1) that scales the steering, as for the wheel.
  SceneObject sensitivity;
  // The sideways reading (m/s²) taken as level by the last calibration.
  float rest = 0.0f;
};
