#pragma once

// Box against box for a pair with a trigger in it (a traffic car in a give-way zone), as
// Bullet's own box-box algorithm, without the narrow phase a step in which it cannot change
// anything.
//
// Must: leave the pair's manifold, which the trigger events are read from, exactly as
// Bullet's algorithm would, step after step.
//
// Why: a car waits in a zone for seconds, and Bullet clips its box against the zone's every
// step (four contact points, each matched against the manifold's), the largest share of the
// collision phase in the traffic levels.
//
// Algorithm: Bullet's step is a function of the manifold's points and the two boxes' poses
// (the shapes and the objects' material do not change while the pair lasts). When a step ran
// from the poses and the points the previous one left and left the points as they were, a
// step from those same poses and points would again: it is skipped, until a pose or a point
// differs. A point's age (Bullet counts the steps it has lasted) is not compared and stops
// counting while skipped; nothing reads it for a pair the solver never sees, and a trigger
// pair is never solved. A pair between solids always runs.

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <memory>

class TriggerBoxPair final : public btBoxBoxCollisionAlgorithm {
 public:
  TriggerBoxPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b);
  ~TriggerBoxPair() override;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override;

  // Makes one for a pair with a trigger in it, Bullet's own algorithm for any other.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
  };

 private:
  struct Seen;

  // Null when Bullet gave the pair no manifold of its own.
  btPersistentManifold* manifold_ = nullptr;
  std::unique_ptr<Seen> seen_;
};
