#pragma once

#include "platform/SceneObject.hpp"

// Physics components that only the engine reads: kept on objects next to the ones the game
// reaches through handles (platform/Physics.hpp).

// A wheel of the vehicle on the parent object; its local position is where the suspension
// meets the chassis.
struct WheelData {
  static constexpr std::string_view kComponentName = "Wheel";
  float radius = 0.5f;
  float suspensionRest = 0.4f;  // suspension length at rest
  bool steer = false;
  bool drive = false;
};

// Trails `target` from behind and above, looking at it.
struct FollowCameraData {
  static constexpr std::string_view kComponentName = "FollowCamera";
  SceneObject target;
  float distance = 9.0f;    // behind the target, on the ground plane
  float height = 4.0f;      // above the target
  float lookHeight = 1.0f;  // the point looked at, above the target's origin
  float smoothing = 4.0f;   // per second; 0 follows rigidly
  // Turned by its own rotation (a look-around script) instead of the target's heading: it
  // keeps `distance` from the looked-at point, straight back along its own view.
  bool orbit = false;
  // An orbiting camera swings back behind a target that stands still once no script has turned
  // it for this long (0: never), at `recenter` per second.
  float recenterAfter = 0.0f;  // seconds
  float recenter = 2.0f;       // per second
};

// The firefighter on foot: an upright capsule whose bottom is the object's origin, walked by
// `joystick`: its horizontal axis leans along x, its vertical axis along z, and the stick's
// vertical speed (the gait) is the speed at full lean, the same in every direction.
struct CharacterData {
  static constexpr std::string_view kComponentName = "Character";
  SceneObject joystick;
  float radius = 0.4f;
  float height = 1.8f;
  float turnSpeed = 720.0f;  // degrees per second towards the walking direction
  float stepHeight = 0.35f;
};

// A car that drives the waypoints of `lane` (the lane object's children, in order).
struct TrafficCarData {
  static constexpr std::string_view kComponentName = "TrafficCar";
  SceneObject lane;
  float speed = 8.0f;         // units per second
  float stopDistance = 4.0f;  // clear road needed ahead of the bumper
  bool loop = true;           // after the last waypoint, the first again
};
