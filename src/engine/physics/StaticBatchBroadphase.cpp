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

// The head of one of Bullet's stage lists, linked through links[0] (back) and links[1].
void prepend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list != nullptr) list->links[0] = item;
  list = item;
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
  if (proxy->leaf != nullptr) {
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
  if (proxy->leaf != nullptr) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    return;
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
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
