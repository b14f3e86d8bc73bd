#pragma once

// Bullet's tree broadphase, with static colliders taken in bulk.
//
// Must: between beginBatch() and endBatch(), hold back every static collision object added,
// then put all of them into the tree of resting proxies at once, balanced, and pair them with
// whatever else is already in the world; everything else behaves as btDbvtBroadphase.
//
// Why: Bullet inserts each new proxy into its tree of moving proxies, one at a time, and two
// frames later moves each into the tree of resting ones, one at a time again. A scene's blocks
// arrive in scene order, a grid, which grows both trees lopsided: at 100,000 colliders the load
// and the frame after it took seconds.
//
// Algorithm, at endBatch(): insert the held proxies into the resting tree in bit-reversed order
// (spread over the scene, so the tree stays shallow while it grows), rebuild the tree top down
// when the batch is a good share of it, then look up each held proxy's overlaps in both trees in
// order of creation, as Bullet does for a proxy it has just made.
//
// Assumes: nothing asks the broadphase about held proxies (rays, overlaps) before endBatch();
// their bounds may change and they may be removed meanwhile.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

class StaticBatchBroadphase final : public btDbvtBroadphase {
 public:
  StaticBatchBroadphase() = default;
  StaticBatchBroadphase(const StaticBatchBroadphase&) = delete;
  StaticBatchBroadphase& operator=(const StaticBatchBroadphase&) = delete;

  void beginBatch() { batching_ = true; }
  void endBatch();

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

 private:
  bool batching_ = false;
  std::vector<btDbvtProxy*> held_;
};
