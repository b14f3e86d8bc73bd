#include "engine/physics/TriggerBoxPair.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <cstring>

namespace {

template <class T>
bool sameBits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// Every field Bullet's step reads or writes, bit for bit; the age is left out.
bool samePoint(const btManifoldPoint& x, const btManifoldPoint& y) {
  return sameBits(x.m_localPointA, y.m_localPointA) && sameBits(x.m_localPointB, y.m_localPointB) &&
         sameBits(x.m_positionWorldOnB, y.m_positionWorldOnB) &&
         sameBits(x.m_positionWorldOnA, y.m_positionWorldOnA) &&
         sameBits(x.m_normalWorldOnB, y.m_normalWorldOnB) &&
         sameBits(x.m_distance1, y.m_distance1) &&
         sameBits(x.m_combinedFriction, y.m_combinedFriction) &&
         sameBits(x.m_combinedRollingFriction, y.m_combinedRollingFriction) &&
         sameBits(x.m_combinedSpinningFriction, y.m_combinedSpinningFriction) &&
         sameBits(x.m_combinedRestitution, y.m_combinedRestitution) && x.m_partId0 == y.m_partId0 &&
         x.m_partId1 == y.m_partId1 && x.m_index0 == y.m_index0 && x.m_index1 == y.m_index1 &&
         x.m_userPersistentData == y.m_userPersistentData &&
         x.m_contactPointFlags == y.m_contactPointFlags &&
         sameBits(x.m_appliedImpulse, y.m_appliedImpulse) && sameBits(x.m_prevRHS, y.m_prevRHS) &&
         sameBits(x.m_appliedImpulseLateral1, y.m_appliedImpulseLateral1) &&
         sameBits(x.m_appliedImpulseLateral2, y.m_appliedImpulseLateral2) &&
         sameBits(x.m_contactMotion1, y.m_contactMotion1) &&
         sameBits(x.m_contactMotion2, y.m_contactMotion2) &&
         sameBits(x.m_contactCFM, y.m_contactCFM) && sameBits(x.m_contactERP, y.m_contactERP) &&
         sameBits(x.m_frictionCFM, y.m_frictionCFM) &&
         sameBits(x.m_lateralFrictionDir1, y.m_lateralFrictionDir1) &&
         sameBits(x.m_lateralFrictionDir2, y.m_lateralFrictionDir2);
}

bool hasTrigger(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
  return !a->getCollisionObject()->hasContactResponse() ||
         !b->getCollisionObject()->hasContactResponse();
}

}  // namespace

// The poses of the last step and, once a step from them changed nothing, its points.
struct TriggerBoxPair::Seen {
  btTransform a;
  btTransform b;
  bool posed = false;
  // A step from these poses and points left the points as they were.
  bool settled = false;
  int count = 0;
  btManifoldPoint points[MANIFOLD_CACHE_SIZE];

  bool at(const btCollisionObjectWrapper* x, const btCollisionObjectWrapper* y) const {
    return posed && sameBits(a, x->getWorldTransform()) && sameBits(b, y->getWorldTransform());
  }
  void take(const btPersistentManifold& m) {
    count = m.getNumContacts();
    for (int i = 0; i < count; ++i)
      points[i] = m.getContactPoint(i);
  }
  bool holds(const btPersistentManifold& m) const {
    if (m.getNumContacts() != count) return false;
    for (int i = 0; i < count; ++i)
      if (!samePoint(points[i], m.getContactPoint(i))) return false;
    return true;
  }
};

TriggerBoxPair::TriggerBoxPair(const btCollisionAlgorithmConstructionInfo& ci,
                               const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btBoxBoxCollisionAlgorithm(nullptr, ci, a, b), seen_(std::make_unique<Seen>()) {
  btManifoldArray own;
  getAllContactManifolds(own);
  if (own.size() == 1) manifold_ = own[0];
}

TriggerBoxPair::~TriggerBoxPair() = default;

void TriggerBoxPair::processCollision(const btCollisionObjectWrapper* a,
                                      const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo& info, btManifoldResult* out) {
  if (manifold_ == nullptr || !hasTrigger(a, b)) {
    btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
    return;
  }
  Seen& s = *seen_;
  bool still = s.at(a, b);
  if (still && s.settled && s.holds(*manifold_)) return;
  if (!still) {
    btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
    s.a = a->getWorldTransform();
    s.b = b->getWorldTransform();
    s.posed = true;
    s.settled = false;
    return;
  }
  s.take(*manifold_);
  btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
  s.settled = s.holds(*manifold_);
}

btCollisionAlgorithm* TriggerBoxPair::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  if (!hasTrigger(a, b))
    return new (ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm)))
        btBoxBoxCollisionAlgorithm(nullptr, ci, a, b);
  return new (ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxPair)))
      TriggerBoxPair(ci, a, b);
}
