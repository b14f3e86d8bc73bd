#include "engine/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/World.hpp"
#include "platform/Controls.hpp"

namespace {
// Stick deflections smaller than this are a resting thumb.
constexpr float kDeadZone = 1e-3f;
}  // namespace

CharacterController::CharacterController(btDiscreteDynamicsWorld& world, PhysicsOwner owner,
                                         const CharacterData& d, const Pose& pose)
    : world_(world),
      owner_(std::move(owner)),
      halfHeight_(d.height * 0.5f),
      shape_(
          std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2.0f * d.radius))),
      ghost_(std::make_unique<btPairCachingGhostObject>()),
      facing_(pose.rotation),
      lastPose_(pose) {
  ghost_->setCollisionShape(shape_.get());
  ghost_->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
  ghost_->setUserPointer(&owner_);
  controller_ = std::make_unique<btKinematicCharacterController>(
      ghost_.get(), shape_.get(), d.stepHeight, btVector3(0.0f, 1.0f, 0.0f));
  controller_->setMaxSlope(toRadians(45.0f));
  // The controller turns the ghost from its default z-up to the given up; the capsule is
  // y-up already, so it stands upright only with its rotation put back afterwards.
  ghost_->setWorldTransform(
      btTransform(btQuaternion::getIdentity(), toBt(pose.position + Vec3::up() * halfHeight_)));
}

CharacterController::~CharacterController() {
  sync(false, lastPose_);
}

void CharacterController::sync(bool active, const Pose& pose) {
  if (!samePose(pose, lastPose_)) {
    controller_->warp(toBt(pose.position + Vec3::up() * halfHeight_));
    facing_ = pose.rotation;
    lastPose_ = pose;
  }
  if (active && !inWorld_) {
    world_.addCollisionObject(
        ghost_.get(), groups::kCharacter,
        groups::kStatic | groups::kDynamic | groups::kKinematic | groups::kTrigger);
    world_.addAction(controller_.get());
    controller_->reset(&world_);
    inWorld_ = true;
  } else if (!active && inWorld_) {
    world_.removeAction(controller_.get());
    world_.removeCollisionObject(ghost_.get());
    inWorld_ = false;
  }
}

void CharacterController::walk(const CharacterData& d, float seconds) {
  Vec3 velocity;
  SceneObject stick = d.joystick;
  const auto* j = stick.alive() && stick.activeInHierarchy()
                      ? static_cast<const JoystickData*>(
                            stick.space()->component(stick.id(), componentType<JoystickData>()))
                      : nullptr;
  if (j != nullptr) {
    // One speed, the gait's, in every direction: the stick's axes are the ground's x and z
    // only once turned to the camera, so a speed per axis would walk faster one way than
    // another. A lean past the stick's rim walks no faster than the rim.
    Vec3 lean{j->horizontal, 0.0f, j->vertical};
    if (length(lean) > 1.0f) lean = normalize(lean);
    velocity = lean * j->verticalSpeed;
  }
  if (length(velocity) > kDeadZone) {
    facing_ = rotateTowards(facing_, lookRotation(velocity), d.turnSpeed * seconds);
  } else {
    velocity = Vec3::zero();
  }
  controller_->setWalkDirection(toBt(velocity * seconds));
}

void CharacterController::place(World& world) {
  if (!inWorld_) return;
  Vec3 center = fromBt(ghost_->getWorldTransform().getOrigin());
  world.setWorldPose(owner_.object, {center - Vec3::up() * halfHeight_, facing_});
  lastPose_ = world.worldPose(owner_.object);
}
