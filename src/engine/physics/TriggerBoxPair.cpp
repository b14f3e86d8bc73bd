/*
 * Saves box against box work for pairs at rest in which an object has no contact response. The
 * first call at new poses runs Bullet's algorithm and records the poses; the next copies the
 * points, runs it again and compares. If nothing changed, later calls return at once while poses
 * and points stay the same bit for bit. Other pairs take Bullet's plain path.
 */
#include "engine/physics/TriggerBoxPair.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <cstddef>
#include <cstring>

namespace {

// Compares bits, not values: 0.0 and -0.0 differ, which costs at most another full run.
template <class T>
bool sameBits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// The point's fields in three runs with no padding inside (the age left out between the
// second and the third, and any padding at the end).
using Point = btManifoldPoint;
constexpr size_t kRunA = offsetof(Point, m_index1) + sizeof(int);
constexpr size_t kRunB = offsetof(Point, m_userPersistentData);
// Bullet raises the age each time it refreshes a point, so comparing it would keep a pair from
// ever settling.
constexpr size_t kRunBEnd = offsetof(Point, m_lifeTime);
constexpr size_t kRunC = offsetof(Point, m_lateralFrictionDir1);
constexpr size_t kRunCEnd = offsetof(Point, m_lateralFrictionDir2) + sizeof(btVector3);
// With 4-byte scalars and 16-byte vectors the first run is 80 + 20 + 16 = 116 bytes; padding or a
// new field inside it stops the build.
static_assert(offsetof(Point, m_localPointA) == 0 &&
              kRunA == 5 * sizeof(btVector3) + 5 * sizeof(btScalar) + 4 * sizeof(int));
static_assert(kRunBEnd - kRunB == sizeof(void*) + sizeof(int) + 9 * sizeof(btScalar));
static_assert(kRunCEnd - kRunC == 2 * sizeof(btVector3));

// Every field Bullet's step reads or writes, bit for bit.
bool samePoint(const Point& x, const Point& y) {
  const auto* a = reinterpret_cast<const unsigned char*>(&x);
  const auto* b = reinterpret_cast<const unsigned char*>(&y);
  return std::memcmp(a, b, kRunA) == 0 &&
         std::memcmp(a + kRunB, b + kRunB, kRunBEnd - kRunB) == 0 &&
         std::memcmp(a + kRunC, b + kRunC, kRunCEnd - kRunC) == 0;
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
  // Points are compared by index, so the same points in another order count as a change.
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
  // Bullet's constructor was given no manifold and may have taken one from the dispatcher; the
  // base class owns it, and this pointer only borrows it.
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
  // The points are checked as well as the poses, since the manifold could be altered between calls
  // while both boxes stand still.
  if (still && s.settled && s.holds(*manifold_)) return;
  if (!still) {
    btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
    s.a = a->getWorldTransform();
    s.b = b->getWorldTransform();
    s.posed = true;
    // This run started from points left by other poses, so it proves nothing about a repeat.
    s.settled = false;
    return;
  }
  // Copied before the run, which edits the manifold in place.
  s.take(*manifold_);
  btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
  s.settled = s.holds(*manifold_);
}

btCollisionAlgorithm* TriggerBoxPair::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  // Contact response is read once here: a pair built plain stays plain for the algorithm's life.
  if (!hasTrigger(a, b))
    return new (ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm)))
        btBoxBoxCollisionAlgorithm(nullptr, ci, a, b);
  return new (ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxPair)))
      TriggerBoxPair(ci, a, b);
}
