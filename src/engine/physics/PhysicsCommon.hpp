#pragma once

// What the physics files share: conversions between our maths and Bullet's, the collision
// groups, and the back-reference every Bullet object of ours carries.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Math.hpp"
#include "platform/SceneObject.hpp"

inline btVector3 toBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const Pose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}
// Bit for bit: tells a pose the game has set from the one last seen.
inline bool samePose(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

// Who may meet whom. Static things never meet each other, kinematic things never meet static
// ones (nothing would move), and triggers never meet triggers.
namespace groups {
inline constexpr int kDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kCharacter = btBroadphaseProxy::CharacterFilter;
// Everything a ray of ours may stop at: solids of every kind.
inline constexpr int kSolids = kDynamic | kStatic | kKinematic | kCharacter;
}  // namespace groups

// The object a Bullet object stands for (its user pointer).
struct PhysicsOwner {
  ObjectId object;
  // Order of creation: the stable sort key of events.
  uint64_t serial = 0;
  // An object never collides with its ancestors (a sensor riding on the truck).
  std::vector<ObjectId> ancestors;

  bool descendsFrom(ObjectId id) const {
    return std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end();
  }
};

inline const PhysicsOwner* ownerOf(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsOwner*>(o->getUserPointer()) : nullptr;
}

// The nearest solid along a ray, skipping triggers and the objects in `ignored`.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& from, const btVector3& to, const std::vector<ObjectId>& ignored,
                   int mask)
      : ClosestRayResultCallback(from, to), ignored_(ignored) {
    m_collisionFilterGroup = groups::kDynamic;
    m_collisionFilterMask = mask;
    // Bullet's default ray test against convex shapes misses boxes along axis-aligned rays
    // (a spray with no spread); the GJK cast does not.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o->hasContactResponse()) return false;
    const PhysicsOwner* owner = ownerOf(o);
    return owner == nullptr ||
           std::find(ignored_.begin(), ignored_.end(), owner->object) == ignored_.end();
  }

 private:
  const std::vector<ObjectId>& ignored_;
};
