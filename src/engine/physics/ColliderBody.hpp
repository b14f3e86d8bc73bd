#pragma once

// One object's collider in Bullet, with its body when it has one.
//
// Every collider is a btRigidBody: static (mass 0), dynamic or kinematic, solid or trigger.
// The object's data may switch the trigger flag and the kinematic flag at any time; Bullet
// only honours such a change when the body is added again, so sync() takes the body out,
// sets the flags, masses and collision groups, and puts it back. A trigger keeps its shape
// but gets no contact response, so it stops blocking at once.
//
// Poses: static and kinematic bodies follow their object (a kinematic one through its motion
// state, so Bullet knows its velocity and pushes what it meets); a dynamic body moves its
// object, and when the game moves the object itself the body is teleported there.
// The shape and the object's scale are read when the body is made.

#include <memory>

#include "engine/physics/MovingBodiesWorld.hpp"
#include "engine/physics/PhysicsCommon.hpp"
#include "platform/Physics.hpp"

class ColliderBody {
 public:
  ColliderBody(MovingBodiesWorld& world, PhysicsOwner owner, const ColliderData& collider,
               BodyType type, float mass, Vec3 scale, const Pose& pose);
  ~ColliderBody();
  ColliderBody(const ColliderBody&) = delete;
  ColliderBody& operator=(const ColliderBody&) = delete;

  // Follows the object: in the world while active, its flags, and a pose the game has set.
  void sync(bool active, bool trigger, BodyType type, const Pose& pose);
  // Kinematic bodies only: where the body is at the end of the next step.
  void moveKinematic(const Pose& pose);
  // The object's pose as the simulation has it.
  Pose objectPose() const;
  // The pose the object was last seen at or given, to tell the game's own moves apart.
  void rememberPose(const Pose& pose) { lastPose_ = pose; }
  const Pose& lastPose() const { return lastPose_; }
  // The vehicle's chassis never sleeps: a parked truck must still answer its controls.
  void keepAwake();

  bool inWorld() const { return inWorld_; }
  BodyType type() const { return type_; }
  bool trigger() const { return trigger_; }
  btRigidBody& rigid() { return *rigid_; }
  const PhysicsOwner& owner() const { return owner_; }
  // Offset of the shape's centre from the object's origin, in the object's axes.
  Vec3 offset() const { return offset_; }
  // Half the shape's extent along the object's forward axis.
  float halfLength() const { return halfLength_; }

 private:
  void applyFlags();
  void add();
  void remove();
  btTransform shapeTransform(const Pose& pose) const;

  MovingBodiesWorld& world_;
  PhysicsOwner owner_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btDefaultMotionState> motion_;
  std::unique_ptr<btRigidBody> rigid_;
  Vec3 offset_;
  float halfLength_;
  float mass_;
  BodyType type_;
  bool trigger_;
  bool awake_ = false;
  bool inWorld_ = false;
  Pose lastPose_;
};
