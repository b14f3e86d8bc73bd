#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/StaticBatchBroadphase.hpp"

namespace {

// One collision world on either broadphase; a batch on the plain one does nothing, so the
// same moves give what Bullet itself would have found.
class Rig {
 public:
  explicit Rig(bool batched)
      : batched_(batched),
        dispatcher_(&config_),
        broadphase_(batched ? std::unique_ptr<btDbvtBroadphase>(new StaticBatchBroadphase)
                            : std::make_unique<btDbvtBroadphase>()),
        world_(&dispatcher_, broadphase_.get(), &config_) {
    // As the game's world: only what is awake has its bounds refreshed.
    world_.setForceUpdateAllAabbs(false);
  }
  ~Rig() {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle() != nullptr) world_.removeCollisionObject(o.get());
  }

  void begin() {
    if (batched_) static_cast<StaticBatchBroadphase&>(*broadphase_).beginBatch();
  }
  void end() {
    if (batched_) static_cast<StaticBatchBroadphase&>(*broadphase_).endBatch();
  }
  btCollisionObject& add(btVector3 at, btVector3 half, bool fixed) {
    shapes_.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes_.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setUserIndex(static_cast<int>(objects_.size()));
    if (fixed) {
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      // As a dynamics world leaves static bodies: their bounds are never refreshed.
      o->setActivationState(ISLAND_SLEEPING);
      world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
      world_.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    }
    objects_.push_back(std::move(o));
    return *objects_.back();
  }
  void move(btCollisionObject& o, btVector3 to) {
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    world_.updateSingleAabb(&o);
  }
  void remove(btCollisionObject& o) { world_.removeCollisionObject(&o); }
  btCollisionObject& object(int i) { return *objects_[static_cast<size_t>(i)]; }
  void step() { world_.performDiscreteCollisionDetection(); }

  std::vector<std::pair<int, int>> pairs() {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& all = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
      int a = static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject)->getUserIndex();
      int b = static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject)->getUserIndex();
      out.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The object the ray meets first, -1 for none.
  int ray(btVector3 from, btVector3 to) {
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    world_.rayTest(from, to, hit);
    return hit.hasHit() ? hit.m_collisionObject->getUserIndex() : -1;
  }
  int restingDepth() const { return btDbvt::maxdepth(broadphase_->m_sets[1].m_root); }

 private:
  bool batched_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

const btVector3 kUnit(0.5f, 0.5f, 0.5f);

// A row of touching static blocks along x, from 0 to n - 1.
void row(Rig& r, int n, float z = 0.0f) {
  for (int i = 0; i < n; ++i)
    r.add({static_cast<float>(i), 0.0f, z}, kUnit, true);
}

struct Case {
  const char* name;
  std::function<void(Rig&)> play;
};

class StaticBatch : public ::testing::TestWithParam<Case> {};

TEST_P(StaticBatch, FindsWhatThePlainBroadphaseFinds) {
  Rig plain(false);
  Rig batched(true);
  GetParam().play(plain);
  GetParam().play(batched);
  plain.step();
  batched.step();
  ASSERT_FALSE(plain.pairs().empty()) << "the case pairs nothing";
  EXPECT_EQ(batched.pairs(), plain.pairs());
  // Down through each block's middle, so no two blocks tie for the first hit.
  for (float x = -1.0f; x < 12.0f; x += 1.0f) {
    btVector3 from(x, 10.0f, 0.0f);
    btVector3 to(x, -10.0f, 0.0f);
    EXPECT_EQ(batched.ray(from, to), plain.ray(from, to)) << "ray down at x=" << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticBatch,
    ::testing::Values(
        Case{"MovingBodyBeforeTheBatch",
             [](Rig& r) {
               r.add({3.0f, 0.8f, 0.0f}, kUnit, false);
               r.begin();
               row(r, 10);
               r.end();
             }},
        Case{"MovingBodyInsideTheBatch",
             [](Rig& r) {
               r.begin();
               row(r, 5);
               r.add({4.5f, 0.8f, 0.0f}, kUnit, false);
               row(r, 5, 0.9f);
               r.end();
             }},
        // Two steps move a sleeping body into the tree of resting proxies.
        Case{"RestingBodyUnderNewBlocks",
             [](Rig& r) {
               r.add({6.0f, 0.8f, 0.0f}, kUnit, false).setActivationState(ISLAND_SLEEPING);
               r.step();
               r.step();
               r.step();
               r.begin();
               row(r, 10);
               r.end();
             }},
        Case{"HeldBlocksMovedAndRemoved",
             [](Rig& r) {
               r.add({2.0f, 0.8f, 0.0f}, kUnit, false);
               r.add({8.0f, 0.8f, 0.0f}, kUnit, false);
               r.begin();
               row(r, 10);
               r.remove(r.object(4));
               r.move(r.object(11), {8.0f, -3.0f, 0.0f});
               r.move(r.object(2), {2.0f, 0.0f, 4.0f});
               r.end();
             }},
        Case{"SmallBatchIntoABigTree",
             [](Rig& r) {
               r.begin();
               for (int z = 1; z <= 40; ++z)
                 row(r, 40, static_cast<float>(z) * 3.0f);
               r.end();
               r.step();
               r.add({5.0f, 0.8f, 0.0f}, kUnit, false);
               r.begin();
               row(r, 12);
               r.end();
             }},
        Case{"BlocksAfterTheBatchEnds",
             [](Rig& r) {
               r.begin();
               row(r, 6);
               r.end();
               r.add({3.0f, 0.8f, 0.0f}, kUnit, false);
               row(r, 4, 0.9f);
             }}),
    [](const auto& info) { return std::string(info.param.name); });

// A grid in scene order, the order a level's blocks arrive in, makes a shallow tree.
TEST(StaticBatchTree, AGridInSceneOrderIsBalanced) {
  Rig r(true);
  const int side = 100;
  r.begin();
  for (int z = 0; z < side; ++z)
    row(r, side, static_cast<float>(z) * 2.0f);
  r.end();
  int leaves = side * side;
  int balanced = static_cast<int>(std::ceil(std::log2(static_cast<double>(leaves))));
  EXPECT_LE(r.restingDepth(), balanced + 4);
}

}  // namespace
