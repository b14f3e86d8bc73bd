#pragma once

// Drives a truck on Bullet's raycast vehicle.
//
// Must: turn throttle, brake and steering input into engine force, brakes and wheel angles,
// within the tuning of the truck's Vehicle component, and stop driving when the controller
// is switched off, its controls are hidden, or its body is no longer dynamic.
//
// Assumes: the chassis is the object's dynamic ColliderBody; the wheels are child objects
// whose local positions are where their suspensions meet the chassis; the truck's forward is
// its +z axis, +x its right.
//
// Algorithm, per step: throttle above 0 drives forward (or brakes while rolling backwards),
// below 0 brakes while rolling forwards, holds the truck once nearly still, and reverses only
// after it has stood still for a moment; no throttle holds a light brake so a truck comes to
// rest. The engine cuts out above the top speed. Steering sets the steered wheels to steer ×
// the full-lock angle, eased with speed: half the lock at kHalfLockSpeed, a third at twice it. The
// handbrake cuts the engine and locks the wheels that do not steer. Without control: no engine, no
// steering, full brakes.

#include <memory>
#include <vector>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/physics/ColliderBody.hpp"

class World;

// What the player asks of the truck this step, each -1..1.
struct DriveInput {
  float throttle = 0.0f;
  float steer = 0.0f;
  // Full brakes on the wheels that do not steer, and no engine.
  bool handbrake = false;
};

class VehicleController {
 public:
  struct Wheel {
    ObjectId object;
    WheelData data;
    Vec3 localPosition;
  };

  VehicleController(btDiscreteDynamicsWorld& world, ColliderBody& chassis,
                    const VehicleData& tuning, std::vector<Wheel> wheels);
  ~VehicleController();
  VehicleController(const VehicleController&) = delete;
  VehicleController& operator=(const VehicleController&) = delete;

  // In the simulation exactly while its chassis is a dynamic body in the world.
  void sync();
  void drive(const VehicleData& tuning, DriveInput input, bool control);
  // The wheel objects follow their wheels: suspension travel, steering and spin.
  void placeWheels(World& world);
  // Signed, along the truck's forward axis, units per second.
  float forwardSpeed() const;

 private:
  class Raycaster;

  btDiscreteDynamicsWorld& world_;
  ColliderBody& chassis_;
  std::unique_ptr<Raycaster> raycaster_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::vector<Wheel> wheels_;
  int driven_ = 0;
  bool inWorld_ = false;
  // Fixed steps stood still with the brake held.
  int stillSteps_ = 0;
};
