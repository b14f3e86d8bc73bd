#pragma once

// Walks the firefighter on Bullet's kinematic character controller.
//
// Must: move the character as its on-screen joystick says, blocked by solids and not by
// triggers, falling under gravity and stepping over kerbs; turn it to face where it walks.
//
// Assumes: the object's origin is the bottom of an upright capsule; the joystick's
// horizontal axis leans along world x, its vertical axis along world z, and the stick's
// vertical speed (the gait) is the walking speed at full lean in any direction. A hidden
// joystick cannot be touched: while its object is inactive the character stands.
//
// Algorithm, per step: velocity from the stick; Bullet sweeps the capsule by velocity × step
// (recovering from penetration, stepping up, sliding); the facing turns towards the velocity
// by at most turnSpeed × step. The object then takes the capsule's position and the facing.
// When the game moves the object itself, the capsule is warped there.

#include <memory>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/physics/PhysicsCommon.hpp"

class World;

class CharacterController {
 public:
  CharacterController(btDiscreteDynamicsWorld& world, PhysicsOwner owner, const CharacterData& d,
                      const Pose& pose);
  ~CharacterController();
  CharacterController(const CharacterController&) = delete;
  CharacterController& operator=(const CharacterController&) = delete;

  void sync(bool active, const Pose& pose);
  void walk(const CharacterData& d, float seconds);
  // Writes the character's pose to its object.
  void place(World& world);
  bool inWorld() const { return inWorld_; }

 private:
  btDiscreteDynamicsWorld& world_;
  PhysicsOwner owner_;
  float halfHeight_;
  std::unique_ptr<btCapsuleShape> shape_;
  std::unique_ptr<btPairCachingGhostObject> ghost_;
  std::unique_ptr<btKinematicCharacterController> controller_;
  Quat facing_;
  Pose lastPose_;
  bool inWorld_ = false;
};
