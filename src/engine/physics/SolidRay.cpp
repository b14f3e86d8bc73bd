/*
 * Casts a segment through the broadphase and tests the objects it offers, boxes by direct
 * arithmetic and the rest through Bullet. Both entry points build a Walk, which the broadphase
 * calls back with candidates; Walk filters them, runs enterBox and reports to the caller's ray
 * callback. That callback's closest fraction is the state shared between candidates, and it is not
 * reset here, so it must arrive fresh.
 */
#include "engine/physics/SolidRay.hpp"

#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

enum class Slab { Miss, Inside, Hit };

// Where the segment from + t (to - from), t in [0, 1], enters the box of half extents `half`
// about the origin, and the outward normal of the face it enters by.
Slab enterBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& t,
              btVector3& normal) {
  btVector3 d = to - from;
  btScalar enter = -std::numeric_limits<btScalar>::infinity();
  btScalar exit = std::numeric_limits<btScalar>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would give infinity or NaN, so the start alone
    // decides, and a start between them leaves the range untouched.
    if (d[i] == btScalar(0)) {
      if (from[i] < -half[i] || from[i] > half[i]) return Slab::Miss;
      continue;
    }
    // Crossings as fractions of the segment: from -3 to 1 against half extent 1 gives 0.5 and 1,
    // so it enters halfway, by the negative face.
    btScalar t1 = (-half[i] - from[i]) / d[i];
    btScalar t2 = (half[i] - from[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    exit = std::min(exit, t2);
  }
  // The axis stays -1 when the segment has no length, which counts as a miss even within the box.
  if (axis < 0 || enter > exit || exit < btScalar(0) || enter > btScalar(1)) return Slab::Miss;
  if (enter < btScalar(0)) return Slab::Inside;
  t = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = d[axis] > btScalar(0) ? btScalar(-1) : btScalar(1);
  return Slab::Hit;
}

// Bullet's own single-ray walk of the broadphase, with boxes met exactly.
struct Walk : btBroadphaseRayCallback {
  // `any`: refuse further proxies once the ray has a hit.
  Walk(const btVector3& from, const btVector3& to, SolidRayCallback& ray, bool any = false)
      : from(from), to(to), ray(ray), any(any) {
    fromTrans.setIdentity();
    fromTrans.setOrigin(from);
    toTrans.setIdentity();
    toTrans.setOrigin(to);
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The large value stands in for the infinite inverse of a zero component, keeping the bounds
      // tests free of division by zero.
      m_rayDirectionInverse[i] =
          dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    offer(proxy);
    return !(any && ray.hasHit());
  }

  void offer(const btBroadphaseProxy* proxy) {
    // Nothing can be nearer than a hit at the very start.
    if (ray.m_closestHitFraction == btScalar(0)) return;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!ray.needsCollision(object->getBroadphaseHandle())) return;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& at = object->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      btScalar t = 0;
      btVector3 normal;
      // A rigid transform keeps fractions along the segment, so t holds in world space too; only
      // the normal must be turned back.
      Slab s =
          enterBox(at.invXform(from), at.invXform(to),
                   static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, normal);
      if (s == Slab::Miss) return;
      if (s == Slab::Hit) {
        if (t < ray.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult hit(object, nullptr, at.getBasis() * normal, t);
          ray.addSingleResult(hit, true);
        }
        return;
      }
    }
    // Reached by other shapes, and by a box the ray starts inside, which has no entry face to
    // report.
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, shape, at, ray);
  }

  btVector3 from;
  btVector3 to;
  btTransform fromTrans;
  btTransform toTrans;
  SolidRayCallback& ray;
  bool any;
};

// The world's broadphase when it is ours; the class is final, so its type says so.
StaticBatchBroadphase* oursOf(btCollisionWorld& world) {
  btBroadphaseInterface* bp = world.getBroadphase();
  return typeid(*bp) == typeid(StaticBatchBroadphase) ? static_cast<StaticBatchBroadphase*>(bp)
                                                      : nullptr;
}

}  // namespace

void castSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  SolidRayCallback& ray, RayNeighbourhood* near) {
  Walk walk(from, to, ray);
  if (StaticBatchBroadphase* ours = oursOf(world)) {
    ours->rayTestGroups(from, to, walk, ray.m_collisionFilterMask, near);
  } else {
    world.getBroadphase()->rayTest(from, to, walk);
  }
}

bool solidRayMeetsAny(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                      SolidRayCallback& ray) {
  StaticBatchBroadphase* ours = oursOf(world);
  if (ours == nullptr) {
    // The full cast gives the same yes or no, only without stopping early.
    castSolidRay(world, from, to, ray);
    return ray.hasHit();
  }
  Walk walk(from, to, ray, true);
  ours->rayTestAny(from, to, walk, ray.m_collisionFilterMask);
  return ray.hasHit();
}
