#include "engine/physics/StaticBatchBroadphase.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <bit>
#include <new>

namespace {

// Below this many leaves a subtree is finished bottom up, which costs the cube of its size.
constexpr int kBottomUpLeaves = 4;
// A batch of at least this share of the resting tree (one in so many) rebuilds it.
constexpr int kRebuildShare = 8;

// Pairs a held proxy with the leaves its bounds overlap, the lower id first as Bullet does.
struct PairFinder : btDbvt::ICollide {
  PairFinder(btDbvtBroadphase& bp, btDbvtProxy* proxy) : bp(bp), proxy(proxy) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    btDbvtProxy* a = proxy;
    btDbvtProxy* b = other;
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    bp.m_paircache->addOverlappingPair(a, b);
    ++bp.m_newpairs;
  }
  btDbvtBroadphase& bp;
  btDbvtProxy* proxy;
};

// Bullet's tree collider: pairs two leaves' proxies, in the order the walk hands them over.
struct TreeCollider : btDbvt::ICollide {
  explicit TreeCollider(btDbvtBroadphase& bp) : bp(bp) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    bp.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                       static_cast<btDbvtProxy*>(b->data));
    ++bp.m_newpairs;
  }
  btDbvtBroadphase& bp;
};

// The head of one of Bullet's stage lists, linked through links[0] (back) and links[1].
void prepend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list != nullptr) list->links[0] = item;
  list = item;
}

void unlink(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0] != nullptr) {
    item->links[0]->links[1] = item->links[1];
  } else {
    list = item->links[1];
  }
  if (item->links[1] != nullptr) item->links[1]->links[0] = item->links[0];
}

// How far past a moving proxy's bounds the resting leaves around it are listed, units: a
// car's length or so of driving before they are listed again.
constexpr btScalar kMovingReach = 3.0f;

// Hands a leaf's proxy to a ray, as Bullet's broadphase does.
struct RayTester : btDbvt::ICollide {
  explicit RayTester(btBroadphaseRayCallback& ray) : ray(ray) {}
  void Process(const btDbvtNode* leaf) override {
    ray.process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
  btBroadphaseRayCallback& ray;
};

// Hands a leaf's proxy to a ray that refuses more once it has met one, until it refuses.
struct AnyRayTester : btDbvt::ICollide {
  explicit AnyRayTester(btBroadphaseRayCallback& ray) : ray(ray) {}
  void Process(const btDbvtNode* leaf) override {
    if (!refused) refused = !ray.process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
  btBroadphaseRayCallback& ray;
  bool refused = false;
};

// Up to this many moving proxies their stage lists are read instead of walking their tree;
// past it a read of every list for every ray and every move would cost the square of their
// number, and Bullet's own walk of the tree is used, which meets the same leaves in the same
// order.
constexpr int kListedMovers = 64;

// Room around a ray that its slab tests' rounding cannot cross, units.
constexpr btScalar kRayMargin = 0.25f;

// A box clear of these bounds around a ray fails the slab test (rounding cannot cross the
// margin); telling so takes fewer steps than the test.
btDbvtVolume rayBounds(const btVector3& from, const btVector3& to) {
  btVector3 lo = from;
  btVector3 hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btVector3 margin(kRayMargin, kRayMargin, kRayMargin);
  return btDbvtVolume::FromMM(lo - margin, hi + margin);
}

// Whether Bullet's walk of a tree meets leaf a before leaf b: where their ways part, it
// takes the second child first.
bool walksBefore(const btDbvtNode* a, const btDbvtNode* b) {
  int da = 0;
  int db = 0;
  for (const btDbvtNode* n = a; n->parent != nullptr; n = n->parent)
    ++da;
  for (const btDbvtNode* n = b; n->parent != nullptr; n = n->parent)
    ++db;
  for (; da > db; --da)
    a = a->parent;
  for (; db > da; --db)
    b = b->parent;
  while (a->parent != b->parent) {
    a = a->parent;
    b = b->parent;
  }
  return a == a->parent->childs[1];
}

size_t reversedBits(size_t i, int bits) {
  size_t r = 0;
  for (int b = 0; b < bits; ++b, i >>= 1)
    r = (r << 1) | (i & 1);
  return r;
}

}  // namespace

btBroadphaseProxy* StaticBatchBroadphase::createProxy(const btVector3& aabbMin,
                                                      const btVector3& aabbMax, int shapeType,
                                                      void* userPtr, int collisionFilterGroup,
                                                      int collisionFilterMask,
                                                      btDispatcher* dispatcher) {
  const auto* object = static_cast<const btCollisionObject*>(userPtr);
  if (!batching_ || object == nullptr || !object->isStaticObject())
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
  // Allocated as Bullet does, so its destroyProxy frees it.
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->stage = STAGECOUNT;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = nullptr;
  held_.push_back(proxy);
  return proxy;
}

void StaticBatchBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  around_.erase(proxy);
  if (proxy->leaf != nullptr) {
    if (proxy->stage == STAGECOUNT) countResting(proxy, -1);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  // Held: in no tree, no list and no pair yet.
  std::erase(held_, proxy);
  proxy->~btDbvtProxy();
  btAlignedFree(proxy);
}

void StaticBatchBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                    const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->leaf != nullptr && proxy->stage != STAGECOUNT && !m_deferedcollide) {
    move(proxy, aabbMin, aabbMax);
    return;
  }
  if (proxy->leaf != nullptr) {
    bool resting = proxy->stage == STAGECOUNT;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // Bullet takes a resting proxy that moves back into the tree of moving ones.
    if (resting && proxy->stage != STAGECOUNT) countResting(proxy, -1);
    return;
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
}

// btDbvtBroadphase::setAabb for a proxy of the moving tree, step for step, but for the walk
// of the resting tree: its leaves that the new bounds overlap are read from a neighbourhood of
// the proxy's, in the walk's order.
void StaticBatchBroadphase::move(btDbvtProxy* proxy, const btVector3& aabbMin,
                                 const btVector3& aabbMax) {
  btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool collide = false;
  ++m_updates_call;
  if (Intersect(proxy->leaf->volume, aabb)) {
    const btVector3 delta = aabbMin - proxy->m_aabbMin;
    btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
    if (delta[0] < 0) velocity[0] = -velocity[0];
    if (delta[1] < 0) velocity[1] = -velocity[1];
    if (delta[2] < 0) velocity[2] = -velocity[2];
    if (m_sets[DYNAMIC_SET].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
      ++m_updates_done;
      collide = true;
    }
  } else {
    m_sets[DYNAMIC_SET].update(proxy->leaf, aabb);
    ++m_updates_done;
    collide = true;
  }
  unlink(proxy, m_stageRoots[proxy->stage]);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  proxy->stage = m_stageCurrent;
  prepend(proxy, m_stageRoots[m_stageCurrent]);
  if (!collide) return;
  m_needcleanup = true;
  TreeCollider collider(*this);
  const btDbvtVolume& bounds = proxy->leaf->volume;
  if (m_sets[FIXED_SET].m_root != nullptr) {
    Neighbourhood& near = around_.try_emplace(proxy, kMovingReach).first->second;
    if (near.version != restingVersion_ || !near.bounds.Contain(bounds))
      gather(near, bounds.Mins(), bounds.Maxs());
    for (const btDbvtNode* leaf : near.leaves)
      if (Intersect(leaf->volume, bounds)) collider.Process(leaf, proxy->leaf);
  }
  if (!listsMovers()) {
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, collider);
    return;
  }
  // The moving tree as Bullet's walk of it meets the leaves the bounds overlap (the proxy's
  // own among them), read from the stage lists.
  met_.clear();
  for (int stage = 0; stage < STAGECOUNT; ++stage)
    for (btDbvtProxy* p = m_stageRoots[stage]; p != nullptr; p = p->links[1])
      if (Intersect(p->leaf->volume, bounds)) met_.push_back(p->leaf);
  if (met_.size() > 1) std::sort(met_.begin(), met_.end(), walksBefore);
  for (const btDbvtNode* leaf : met_)
    collider.Process(leaf, proxy->leaf);
}

void StaticBatchBroadphase::endBatch() {
  batching_ = false;
  if (held_.empty()) return;
  btDbvt& resting = m_sets[FIXED_SET];
  const size_t n = held_.size();
  const int bits = std::bit_width(n - 1);
  for (size_t i = 0, end = size_t{1} << bits; i < end; ++i) {
    size_t at = reversedBits(i, bits);
    if (at >= n) continue;
    btDbvtProxy* p = held_[at];
    p->leaf = resting.insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    prepend(p, m_stageRoots[STAGECOUNT]);
    countResting(p, 1);
  }
  if (n * kRebuildShare >= static_cast<size_t>(resting.m_leaves))
    resting.optimizeTopDown(kBottomUpLeaves);
  for (btDbvtProxy* p : held_) {
    PairFinder finder(*this, p);
    m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, p->leaf->volume, finder);
    resting.collideTV(resting.m_root, p->leaf->volume, finder);
  }
  held_.clear();
}

void StaticBatchBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet's collide() first reshapes the resting tree a little while m_fixedleft says so,
  // then moves the proxies of the next stage, unmoved for a whole round of stages, into it.
  btDbvtProxy* settling = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
  if (m_fixedleft > 0) ++restingVersion_;
  for (btDbvtProxy* p = settling; p != nullptr; p = p->links[1])
    countResting(p, 1);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void StaticBatchBroadphase::countResting(const btDbvtProxy* proxy, int by) {
  // A mover is told apart as it comes in, and found in the list as it goes.
  bool mover;
  if (by > 0) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    mover = object == nullptr || !object->isStaticObject();
    if (mover) restingMovers_.push_back(proxy);
  } else {
    auto at = std::find(restingMovers_.begin(), restingMovers_.end(), proxy);
    mover = at != restingMovers_.end();
    if (mover) restingMovers_.erase(at);
  }
  auto group = static_cast<uint32_t>(proxy->m_collisionFilterGroup);
  for (size_t b = 0; group != 0; ++b, group >>= 1) {
    if ((group & 1) == 0) continue;
    restingByGroupBit_[b] += by;
    if (mover) restingMoversByGroupBit_[b] += by;
  }
  ++restingVersion_;
}

bool StaticBatchBroadphase::onlyMoversRest(int groups) const {
  auto g = static_cast<uint32_t>(groups);
  for (size_t b = 0; g != 0; ++b, g >>= 1)
    if ((g & 1) != 0 && restingByGroupBit_[b] != restingMoversByGroupBit_[b]) return false;
  return true;
}

bool StaticBatchBroadphase::restsAny(int groups) const {
  auto g = static_cast<uint32_t>(groups);
  for (int b = 0; g != 0; ++b, g >>= 1)
    if ((g & 1) != 0 && restingByGroupBit_[static_cast<size_t>(b)] > 0) return true;
  return false;
}

void StaticBatchBroadphase::gather(Neighbourhood& near, const btVector3& lo, const btVector3& hi) {
  const btVector3 reach(near.reach, near.reach, near.reach);
  near.bounds = btDbvtVolume::FromMM(lo - reach, hi + reach);
  near.version = restingVersion_;
  near.leaves.clear();
  const btDbvt& resting = m_sets[FIXED_SET];
  if (resting.m_root == nullptr) return;
  stack_.assign(1, resting.m_root);
  while (!stack_.empty()) {
    const btDbvtNode* node = stack_.back();
    stack_.pop_back();
    if (!Intersect(node->volume, near.bounds)) continue;
    if (node->isinternal()) {
      stack_.push_back(node->childs[0]);
      stack_.push_back(node->childs[1]);
    } else {
      near.leaves.push_back(node);
    }
  }
}

bool StaticBatchBroadphase::listsMovers() const {
  return m_sets[DYNAMIC_SET].m_leaves <= kListedMovers;
}

void StaticBatchBroadphase::rayTestMoving(const btVector3& from, const btVector3& to,
                                          btBroadphaseRayCallback& ray) {
  if (!listsMovers()) {
    RayTester tester(ray);
    walkRay(m_sets[DYNAMIC_SET], from, to, ray, tester);
    return;
  }
  met_.clear();
  const btDbvtVolume near = rayBounds(from, to);
  btVector3 bounds[2];
  for (int stage = 0; stage < STAGECOUNT; ++stage) {
    for (btDbvtProxy* p = m_stageRoots[stage]; p != nullptr; p = p->links[1]) {
      if (!Intersect(p->leaf->volume, near)) continue;
      bounds[0] = p->leaf->volume.Mins();
      bounds[1] = p->leaf->volume.Maxs();
      btScalar tmin = 1.0f;
      if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.0f,
                     ray.m_lambda_max))
        met_.push_back(p->leaf);
    }
  }
  if (met_.size() > 1) std::sort(met_.begin(), met_.end(), walksBefore);
  for (const btDbvtNode* leaf : met_)
    ray.process(static_cast<btBroadphaseProxy*>(leaf->data));
}

void StaticBatchBroadphase::rayTestGroups(const btVector3& from, const btVector3& to,
                                          btBroadphaseRayCallback& ray, int groups,
                                          Neighbourhood* near) {
  RayTester tester(ray);
  rayTestMoving(from, to, ray);
  if (!restsAny(groups)) return;
  if (near == nullptr) {
    walkRay(m_sets[FIXED_SET], from, to, ray, tester);
    return;
  }
  btVector3 lo = from;
  btVector3 hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btVector3 margin(kRayMargin, kRayMargin, kRayMargin);
  if (near->version != restingVersion_ ||
      !near->bounds.Contain(btDbvtVolume::FromMM(lo - margin, hi + margin)))
    gather(*near, lo, hi);
  btVector3 bounds[2];
  for (const btDbvtNode* leaf : near->leaves) {
    // As Bullet's walk puts it, with no room around the ray.
    bounds[0] = leaf->volume.Mins();
    bounds[1] = leaf->volume.Maxs();
    btScalar tmin = 1.0f;
    if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.0f,
                   ray.m_lambda_max))
      tester.Process(leaf);
  }
}

void StaticBatchBroadphase::rayTestAny(const btVector3& from, const btVector3& to,
                                       btBroadphaseRayCallback& ray, int groups) {
  btVector3 bounds[2];
  const btDbvtVolume near = rayBounds(from, to);
  // False once the ray refuses more.
  auto offer = [&](const btDbvtProxy* p) {
    if (!Intersect(p->leaf->volume, near)) return true;
    bounds[0] = p->leaf->volume.Mins();
    bounds[1] = p->leaf->volume.Maxs();
    btScalar tmin = 1.0f;
    return !btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.0f,
                       ray.m_lambda_max) ||
           ray.process(p);
  };
  if (!listsMovers()) {
    AnyRayTester tester(ray);
    walkRay(m_sets[DYNAMIC_SET], from, to, ray, tester);
    if (tester.refused) return;
  } else {
    // Every proxy of the moving tree is on one of the stage lists below the resting one.
    for (int stage = 0; stage < STAGECOUNT; ++stage)
      for (btDbvtProxy* p = m_stageRoots[stage]; p != nullptr; p = p->links[1])
        if (!offer(p)) return;
  }
  if (!restsAny(groups)) return;
  // The resting proxies in the ray's groups are all settled movers (a body asleep): those.
  if (onlyMoversRest(groups)) {
    for (const btDbvtProxy* p : restingMovers_)
      if (!offer(p)) return;
    return;
  }
  RayTester tester(ray);
  walkRay(m_sets[FIXED_SET], from, to, ray, tester);
}

void StaticBatchBroadphase::walkRay(btDbvt& tree, const btVector3& from, const btVector3& to,
                                    btBroadphaseRayCallback& ray, btDbvt::ICollide& tester) {
  const btVector3 none(0.0f, 0.0f, 0.0f);
  tree.rayTestInternal(tree.m_root, from, to, ray.m_rayDirectionInverse, ray.m_signs,
                       ray.m_lambda_max, none, none, m_rayTestStacks[0], tester);
}
