#pragma once

// One traffic car driving its lane.
//
// Must: follow the lane's waypoints at the car's speed, stop while the road ahead is taken
// (another car, the truck, the firefighter) and go on when it clears, and collide as a solid.
//
// Assumes: the car is a kinematic ColliderBody (Bullet pushes what it drives into, nothing
// pushes it); waypoints are the lane object's children, read when the car appears; the car
// drives level, at its own height.
//
// Algorithm, per step: cast a ray from the front bumper along the heading for stopDistance;
// if it meets a moving solid, stand. Otherwise move towards the current waypoint by at most
// speed × step, facing it; on reaching it, aim at the next (after the last: the first again,
// or stop, as `loop` says). The car starts towards the end of the stretch nearest to it.

#include <vector>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/physics/ColliderBody.hpp"

class TrafficCar {
 public:
  // `self`: the car's own object, which its ray passes through.
  TrafficCar(const TrafficCarData& d, const Pose& pose, ObjectId self);

  // The car's pose after this step, also given to its body.
  Pose step(btCollisionWorld& collision, ColliderBody& body, const TrafficCarData& d,
            float seconds);

 private:
  std::vector<Vec3> waypoints_;
  std::vector<ObjectId> self_;
  size_t next_ = 0;
  bool done_ = false;
};
