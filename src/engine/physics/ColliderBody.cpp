/*
 * Builds a Bullet shape and rigid body from collider data and keeps the body in step with its
 * object's pose, type, trigger flag and active state. The constructor makes the shape, motion
 * state and body but leaves the body outside the world; the first sync() with `active` true adds
 * it. sync() settles type and trigger first, then the pose, then membership of the world. Two
 * poses are in play: the object's own, and the shape's, which is shifted by the scaled collider
 * centre.
 */
#include "engine/physics/ColliderBody.hpp"

#include <cmath>

namespace {

// Bullet needs positive sizes, so a mirrored object's negative scale loses its sign here; offset_
// keeps the sign, so the shape still sits on the mirrored side.
Vec3 absScale(Vec3 s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderData& c, Vec3 scale) {
  Vec3 s = absScale(scale);
  switch (c.shape) {
    case ColliderShape::Box:
      return std::make_unique<btBoxShape>(
          btVector3(c.size.x * s.x, c.size.y * s.y, c.size.z * s.z) * 0.5f);
    case ColliderShape::Sphere:
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
      // gives 1.5.
      return std::make_unique<btSphereShape>(c.radius * std::max({s.x, s.y, s.z}));
    case ColliderShape::Capsule: {
      float r = c.radius * std::max(s.x, s.z);
      float h = c.height * s.y;
      // Bullet measures a capsule between the centres of its caps, so both radii come off: height
      // 2 with radius 0.5 leaves 1. A capsule shorter than its own caps is clamped to 0 and
      // becomes a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
    }
  }
  return std::make_unique<btSphereShape>(c.radius);
}

// The shapes made above are centred on their origin, so the upper z bound is half the length.
float forwardHalf(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  return hi.z();
}

}  // namespace

ColliderBody::ColliderBody(MovingBodiesWorld& world, PhysicsOwner owner,
                           const ColliderData& collider, BodyType type, float mass, Vec3 scale,
                           const Pose& pose)
    : world_(world),
      owner_(std::move(owner)),
      shape_(makeShape(collider, scale)),
      offset_{collider.center.x * scale.x, collider.center.y * scale.y,
              collider.center.z * scale.z},
      halfLength_(forwardHalf(*shape_)),
      mass_(mass),
      type_(type),
      trigger_(collider.isTrigger),
      lastPose_(pose) {
  motion_ = std::make_unique<btDefaultMotionState>(shapeTransform(pose));
  // Mass 0 is a placeholder; applyFlags() sets the real mass and inertia for the type.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, motion_.get(), shape_.get());
  rigid_ = std::make_unique<btRigidBody>(info);
  // Bullet keeps this raw pointer into the ColliderBody, and ownerOf() reads it back.
  rigid_->setUserPointer(&owner_);
  applyFlags();
}

ColliderBody::~ColliderBody() {
  // The world holds a raw pointer to the body, so it has to let go before rigid_ is destroyed.
  remove();
}

btTransform ColliderBody::shapeTransform(const Pose& pose) const {
  return btTransform(toBt(pose.rotation), toBt(pose.position + pose.rotation * offset_));
}

Pose ColliderBody::objectPose() const {
  const btTransform& t = rigid_->getWorldTransform();
  Quat r = normalize(fromBt(t.getRotation()));
  // Undoes shapeTransform(): the offset is turned by the body's rotation and taken off its centre.
  return {fromBt(t.getOrigin()) - r * offset_, r};
}

void ColliderBody::keepAwake() {
  // Remembered so that a later applyFlags() does not let the body sleep again.
  awake_ = true;
  rigid_->forceActivationState(DISABLE_DEACTIVATION);
  if (inWorld_) world_.keepMoving(rigid_.get());
}

void ColliderBody::applyFlags() {
  btRigidBody& b = *rigid_;
  if (type_ == BodyType::Dynamic) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    shape_->calculateLocalInertia(mass_, inertia);
    b.setMassProps(mass_, inertia);
  } else {
    // Also marks the body static; kinematic is set below.
    b.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    b.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    b.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  }
  b.updateInertiaTensor();
  // Clearing the three flags first leaves nothing behind from the previous type or trigger state;
  // other flags are kept.
  int flags = b.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (type_ == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (type_ == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.setCollisionFlags(flags);
  // A sleeping kinematic body is skipped by saveKinematicState(), so it would stop following its
  // motion state.
  if (type_ == BodyType::Kinematic || awake_) {
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.forceActivationState(ACTIVE_TAG);
  }
}

void ColliderBody::add() {
  using namespace groups;
  // Bullet pairs two objects when the group of each is in the mask of the other, so a mask change
  // here usually needs its counterpart in another branch.
  int group;
  int mask;
  if (trigger_) {
    group = kTrigger;
    // A trigger that does not move has nothing to find among things that do not move.
    mask = kDynamic | kKinematic | kCharacter | (type_ == BodyType::Static ? 0 : kStatic);
  } else if (type_ == BodyType::Static) {
    group = kStatic;
    mask = kDynamic | kCharacter | kTrigger;
  } else if (type_ == BodyType::Kinematic) {
    group = kKinematic;
    mask = kDynamic | kCharacter | kTrigger;
  } else {
    group = kDynamic;
    mask = kDynamic | kStatic | kKinematic | kCharacter | kTrigger;
  }
  world_.addRigidBody(rigid_.get(), group, mask);
  inWorld_ = true;
}

void ColliderBody::remove() {
  if (!inWorld_) return;
  world_.removeRigidBody(rigid_.get());
  inWorld_ = false;
}

void ColliderBody::sync(bool active, bool trigger, BodyType type, const Pose& pose) {
  if (trigger != trigger_ || type != type_) {
    // A body that was outside the world stays outside here; the `active` test below decides
    // whether it enters.
    bool was = inWorld_;
    remove();
    trigger_ = trigger;
    type_ = type;
    applyFlags();
    // A body turned kinematic stays where the simulation left it until its object moves.
    motion_->setWorldTransform(rigid_->getWorldTransform());
    if (was) add();
  }
  // rememberPose() also sets lastPose_, so a pose recorded there does not count as a move by the
  // game.
  if (!samePose(pose, lastPose_)) {
    btTransform t = shapeTransform(pose);
    if (type_ == BodyType::Kinematic) {
      motion_->setWorldTransform(t);
    } else {
      // A teleport: static bodies are placed, dynamic ones jump and keep their velocity.
      rigid_->setWorldTransform(t);
      // Bullet derives a dynamic body's motion state from the interpolation transform, so a stale
      // one would show the old place.
      rigid_->setInterpolationWorldTransform(t);
      motion_->setWorldTransform(t);
      if (type_ == BodyType::Dynamic) rigid_->activate(true);
      // A resting static body is skipped by updateAabbs(), so without this its bounds would stay
      // at the old place.
      if (inWorld_) world_.updateSingleAabb(rigid_.get());
    }
    lastPose_ = pose;
  }
  if (active && !inWorld_) {
    // A kinematic body starts where its object is, not where it left.
    if (type_ == BodyType::Kinematic) rigid_->setWorldTransform(shapeTransform(pose));
    add();
  } else if (!active && inWorld_) {
    remove();
  }
}

void ColliderBody::moveKinematic(const Pose& pose) {
  // Bullet reads the motion state at the next step and takes the velocity from the distance to the
  // present transform; setting the body's transform directly would lose that velocity.
  motion_->setWorldTransform(shapeTransform(pose));
}
