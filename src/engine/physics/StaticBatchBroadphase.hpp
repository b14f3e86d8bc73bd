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
//
// A moving proxy that leaves its bounds (setAabb) is updated as Bullet does it, step for step,
// and paired with the resting leaves its new bounds overlap in the order Bullet's walk of the
// resting tree meets them; but those are read from a list of the resting leaves around the
// proxy (a few metres to spare), gathered in that walk's order, gathered again when the proxy
// leaves it or the tree changed, as for the wheels' rays below. The moving leaves it overlaps
// are read from Bullet's stage lists and met in that tree's walking order (see the rays);
// past 64 moving proxies, where reading every list for every move and ray would cost the square
// of their number, the moving tree is walked as Bullet walks it.
// Bullet counts every overlap met (its clean-up looks at that many pairs), and so does this.
//
// Rays (rayTestGroups): Bullet walks both trees for every ray, though the resting one holds
// mostly static boxes that a traffic car's ray never stops at, and a wheel's short ray meets
// only the few boxes under the truck. The walk below meets the same proxies in the same order,
// so every hit, down to which of two equally near boxes wins, is Bullet's:
// - the moving tree is not walked: its leaves are read from Bullet's stage lists, those the
//   slab test passes for put in the tree's walking order (where two leaves' ways part, the
//   right child first) and offered in it;
// - the resting tree is left out when none of its proxies is in a group the ray stops at
//   (counted per group bit as proxies come and go);
// - with a neighbourhood, the resting leaves are read from a list of those overlapping some
//   bounds around the caller's rays, in the tree's walking order (the right child first, as
//   Bullet's stack pops it), each put to Bullet's own slab test. Bullet meets a leaf when the
//   test passes for it and every ancestor; the test can only pass for a box around one it
//   passes for, so that is when it passes for the leaf, which then lies on the ray, inside the
//   bounds. The list is gathered again when a ray leaves its bounds, or when the tree changed:
//   a proxy came or went, or Bullet reshaped it (collide() does for a while after proxies
//   settle into it).
// A ray that only asks whether it meets anything (rayTestAny) gets the same answer in any
// order: until its first hit every proxy meets it as it would have. It is offered the moving
// proxies from Bullet's lists of them, no tree walked, and stops at its first hit; a proxy
// whose bounds lie clear of the ray's (by more than rounding could cross) fails the slab test
// and is passed over before it. When the resting proxies in the ray's groups are all bodies
// Bullet moved there as they came to rest (kept in a list as they come and go), it is offered
// those rather than a walk of the resting tree.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class StaticBatchBroadphase final : public btDbvtBroadphase {
 public:
  // Resting leaves overlapping `bounds`, in walking order, as the tree stood at `version`.
  struct Neighbourhood {
    // How far past a ray's bounds the list reaches when gathered, units.
    explicit Neighbourhood(btScalar reach) : reach(reach) {}
    btScalar reach;
    btDbvtVolume bounds;
    uint64_t version = 0;
    std::vector<const btDbvtNode*> leaves;
  };

  StaticBatchBroadphase() = default;
  StaticBatchBroadphase(const StaticBatchBroadphase&) = delete;
  StaticBatchBroadphase& operator=(const StaticBatchBroadphase&) = delete;

  void beginBatch() { batching_ = true; }
  void endBatch();

  // btDbvtBroadphase::rayTest for a ray that stops only at proxies in one of `groups` (its
  // mask); `near` may be null.
  void rayTestGroups(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& ray,
                     int groups, Neighbourhood* near);
  // The same proxies for a ray that refuses more (its process() returns false) once it has
  // met one, offered in no particular order.
  void rayTestAny(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& ray,
                  int groups);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  void countResting(const btDbvtProxy* proxy, int by);
  bool restsAny(int groups) const;
  // Whether every resting proxy in one of `groups` is a settled mover.
  bool onlyMoversRest(int groups) const;
  void gather(Neighbourhood& near, const btVector3& lo, const btVector3& hi);
  void move(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
  // Bullet's walk of the moving tree for a ray, from the stage lists while they are short.
  void rayTestMoving(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& ray);
  // Few enough moving proxies that reading their stage lists beats walking their tree.
  bool listsMovers() const;
  // Bullet's own walk of `tree` for a ray, handing `tester` the leaves it passes.
  void walkRay(btDbvt& tree, const btVector3& from, const btVector3& to,
               btBroadphaseRayCallback& ray, btDbvt::ICollide& tester);

  bool batching_ = false;
  std::vector<btDbvtProxy*> held_;
  // Proxies in the resting tree with each bit of their group set.
  std::array<int, 32> restingByGroupBit_{};
  // The resting proxies that are no static objects (bodies Bullet moved there as they came to
  // rest), and how many of them have each group bit.
  std::vector<const btDbvtProxy*> restingMovers_;
  std::array<int, 32> restingMoversByGroupBit_{};
  // Counts the resting tree's changes of shape or content.
  uint64_t restingVersion_ = 1;
  std::vector<const btDbvtNode*> stack_;
  // The moving leaves a ray meets.
  std::vector<const btDbvtNode*> met_;
  // The resting leaves around each moving proxy that has moved.
  std::unordered_map<const btDbvtProxy*, Neighbourhood> around_;
};
