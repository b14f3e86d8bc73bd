#pragma once

#include <cstdint>

#include "platform/Widgets.hpp"

// Physics components as the engine keeps them on an object, and the handles the game's
// components use on them. The physics engine reads this data every frame, so a change made
// through a handle takes effect at the next physics step.

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

struct ColliderData {
  static constexpr std::string_view kComponentName = "Collider";
  ColliderShape shape = ColliderShape::Box;
  // Offset from the object's origin, in the object's axes.
  Vec3 center;
  // Box: full extents along the object's axes.
  Vec3 size = Vec3::one();
  // Sphere and capsule.
  float radius = 0.5f;
  // Capsule: end to end, caps included, along the object's y axis.
  float height = 2.0f;
  // A trigger does not block; it reports volume events.
  bool isTrigger = false;
};

enum class BodyType : uint8_t { Static, Dynamic, Kinematic };

struct BodyData {
  static constexpr std::string_view kComponentName = "Body";
  BodyType type = BodyType::Static;
  float mass = 1.0f;  // kg; dynamic bodies only
};

struct ParticleEmitterData {
  static constexpr std::string_view kComponentName = "ParticleEmitter";
  float rate = 10.0f;     // particles per second
  float speed = 5.0f;     // units per second at emission
  float spread = 0.0f;    // degrees off the emitter's forward axis, at most
  float lifetime = 1.0f;  // seconds
  float gravity = 0.0f;   // multiple of the world's gravity
  bool emitting = true;   // when false, live particles fly on but no new ones appear
};

// Tuning of a vehicle, one per prepared truck.
struct VehicleData {
  static constexpr std::string_view kComponentName = "Vehicle";
  float mass = 1500.0f;         // kg
  float engineForce = 6000.0f;  // newtons at full throttle, shared by the driven wheels
  float brakeForce = 120.0f;    // per wheel at full brake
  float steeringAngle = 30.0f;  // degrees at full lock
  float maxSpeed = 25.0f;       // units per second; the engine cuts out above it
  float suspensionStiffness = 20.0f;
  float frictionSlip = 2.0f;
  // The controller's on/off switch: switched off, it neither accelerates nor steers and
  // holds the brakes.
  bool enabled = true;
  // The on-screen driving controls: while they are inactive the truck takes no input.
  SceneObject controls;
};

class Collider : public ComponentHandle<ColliderData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool isTrigger() const;
  // A trigger stops blocking and reports volume events; turning it back makes it solid.
  void setTrigger(bool trigger) const;
};

class RigidBody : public ComponentHandle<BodyData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool isKinematic() const;
  // Kinematic: forces and collisions no longer move the body; only its object's pose does.
  // Switching back makes it dynamic.
  void setKinematic(bool kinematic) const;
};

class ParticleEmitter : public ComponentHandle<ParticleEmitterData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool emitting() const;
  void setEmitting(bool emitting) const;
};

class VehicleControl : public ComponentHandle<VehicleData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool enabled() const;
  void setEnabled(bool enabled) const;
};
