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

// A box-shaped collision object at `at`, numbered `index`; `shapes` keeps its shape alive.
std::unique_ptr<btCollisionObject> boxObject(std::vector<std::unique_ptr<btBoxShape>>& shapes,
                                             btVector3 at, btVector3 half, int index) {
  shapes.push_back(std::make_unique<btBoxShape>(half));
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(shapes.back().get());
  o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  o->setUserIndex(index);
  return o;
}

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
    auto o = boxObject(shapes_, at, half, static_cast<int>(objects_.size()));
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
  // The pairs as Bullet keeps them, in its order, and how many overlaps the moves since the
  // last step met (which decides how many pairs Bullet's clean-up looks at).
  std::vector<std::pair<int, int>> pairsInOrder() {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& all = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i)
      out.emplace_back(
          static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject)->getUserIndex(),
          static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject)->getUserIndex());
    return out;
  }
  int overlapsMet() const { return broadphase_->m_newpairs; }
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

// Moving boxes drive over a field of blocks; one stops until Bullet moves it into the tree of
// resting proxies and then drives on, a block goes, one box jumps. With no batch both trees
// grow alike, and every move pairs what Bullet's own would, in its order.
// A few boxes read the moving proxies from Bullet's stage lists; past 64 the broadphase walks
// the moving tree as Bullet does.
TEST(StaticBatchMoves, PairWhatBulletPairsInItsOrder) {
  for (int kBoxes : {8, 80}) {
    SCOPED_TRACE(kBoxes);
    Rig plain(false);
    Rig ours(true);
    for (Rig* r : {&plain, &ours}) {
      for (int z = 0; z < 10; ++z)
        row(*r, 12, static_cast<float>(z) * 1.5f);
      // Side by side and overlapping, so that each meets others in the moving tree too.
      for (int i = 0; i < kBoxes; ++i)
        r->add({static_cast<float>(i) * 1.2f, 0.8f, 0.0f}, {0.9f, 0.6f, 1.8f}, false);
      // Jumps onto the boxes now and then, meeting many at once.
      r->add({-40.0f, 0.8f, 0.0f}, {4.0f, 1.0f, 4.0f}, false);
    }
    const int first = 120;
    for (int t = 0; t < 60; ++t) {
      SCOPED_TRACE(t);
      for (Rig* r : {&plain, &ours}) {
        for (int i = 0; i < kBoxes; ++i) {
          btCollisionObject& box = r->object(first + i);
          if (i == 1 && t >= 10 && t < 20) {
            box.setActivationState(ISLAND_SLEEPING);
            continue;
          }
          box.setActivationState(ACTIVE_TAG);
          float ft = static_cast<float>(t);
          btVector3 at(static_cast<float>(i) * 1.2f + 0.13f * ft, 0.8f,
                       0.11f * ft * static_cast<float>(1 + i % 3));
          if (i == 3 && t == 30) at = btVector3(2.0f, 0.8f, 12.0f);
          r->move(box, at);
        }
        if (t == 15) r->remove(r->object(40));
        bool over = (t >= 30 && t < 40) || t >= 45;
        r->move(r->object(first + kBoxes),
                over ? btVector3(0.6f * static_cast<float>(kBoxes) + 0.13f * static_cast<float>(t),
                                 0.8f, 0.2f * static_cast<float>(t))
                     : btVector3(-40.0f, 0.8f, 0.0f));
      }
      EXPECT_EQ(ours.overlapsMet(), plain.overlapsMet());
      plain.step();
      ours.step();
      EXPECT_EQ(ours.pairsInOrder(), plain.pairsInOrder());
    }
  }
}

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

// Rays through our broadphase against Bullet's own walk of it. A recorder notes, in order,
// the objects a walk offers it that are in the groups the ray stops at; the others a ray
// refuses at once, so leaving them out changes nothing.
struct Recorder : btBroadphaseRayCallback {
  Recorder(const btVector3& from, const btVector3& to, int groups) : groups(groups) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & groups) != 0)
      met.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
    return true;
  }
  int groups;
  std::vector<int> met;
};

class Rays : public ::testing::Test {
 protected:
  static constexpr int kWheel = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter |
                                btBroadphaseProxy::KinematicFilter;
  static constexpr int kTraffic = btBroadphaseProxy::DefaultFilter |
                                  btBroadphaseProxy::KinematicFilter |
                                  btBroadphaseProxy::CharacterFilter;

  Rays() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_), near_(4.0f) {
    world_.setForceUpdateAllAabbs(false);
    broadphase_.beginBatch();
    // Ground tiles that overlap, so that rays meet several at one height, and blocks on them.
    for (int z = 0; z < 12; ++z) {
      for (int x = 0; x < 12; ++x) {
        tiles_[z][x] =
            &add({x * 4.0f, -0.5f, z * 4.0f}, {2.5f, 0.5f, 2.5f}, btBroadphaseProxy::StaticFilter);
        if ((x * 7 + z * 3) % 5 == 0)
          add({x * 4.0f + 1.0f, 1.5f, z * 4.0f}, {0.8f, 1.5f + 0.1f * x, 0.6f},
              btBroadphaseProxy::StaticFilter);
      }
    }
    add({20.0f, 1.0f, 20.0f}, {3.0f, 1.0f, 3.0f}, btBroadphaseProxy::SensorTrigger);
    broadphase_.endBatch();
  }
  ~Rays() override {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle() != nullptr) world_.removeCollisionObject(o.get());
  }

  btCollisionObject& add(btVector3 at, btVector3 half, int group) {
    auto o = boxObject(shapes_, at, half, static_cast<int>(objects_.size()));
    if (group == btBroadphaseProxy::StaticFilter || group == btBroadphaseProxy::SensorTrigger) {
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->setActivationState(ISLAND_SLEEPING);
    } else {
      // A collision object is static unless told otherwise; these are bodies that move.
      o->setCollisionFlags(0);
    }
    world_.addCollisionObject(o.get(), group, btBroadphaseProxy::AllFilter);
    objects_.push_back(std::move(o));
    return *objects_.back();
  }
  void place(btCollisionObject& o, btVector3 at) {
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  }
  void step() { world_.performDiscreteCollisionDetection(); }

  // Every way of walking the broadphase gives what Bullet's own walk gives.
  // What our walk met, after checking it against Bullet's.
  std::vector<int> expectSameWalks(btVector3 from, btVector3 to, int groups, bool nearby) {
    Recorder bullet(from, to, groups);
    broadphase_.btDbvtBroadphase::rayTest(from, to, bullet);
    Recorder ours(from, to, groups);
    broadphase_.rayTestGroups(from, to, ours, groups, nearby ? &near_ : nullptr);
    EXPECT_EQ(ours.met, bullet.met) << "in order";
    Recorder any(from, to, groups);
    broadphase_.rayTestAny(from, to, any, groups);
    std::sort(any.met.begin(), any.met.end());
    std::sort(bullet.met.begin(), bullet.met.end());
    EXPECT_EQ(any.met, bullet.met) << "in any order";
    return ours.met;
  }

  // A queue of n cars along a ray, shuffled among themselves, so that the ray meets many leaves
  // of a tree of moving proxies that Bullet keeps reshaping; the order it meets them in is
  // Bullet's.
  void queueOfCars(int n) {
    std::vector<btCollisionObject*> cars;
    for (int i = 0; i < n; ++i)
      cars.push_back(&add({static_cast<float>(i) * 2.5f, 0.8f, 30.0f + (i % 3) * 0.4f},
                          {1.0f, 0.7f, 2.0f}, btBroadphaseProxy::KinematicFilter));
    for (int t = 0; t < 20; ++t) {
      SCOPED_TRACE(t);
      for (int i = 0; i < n; ++i) {
        float x = static_cast<float>((i * 5 + t * 3) % n) * 2.5f + 0.1f * static_cast<float>(t);
        if ((i + t) % 4 != 0)
          place(*cars[static_cast<size_t>(i)], {x, 0.8f, 30.0f + (i % 3) * 0.4f});
      }
      step();
      EXPECT_GE(expectSameWalks({-3.0f, 0.8f, 30.2f}, {40.0f, 0.9f, 30.3f}, kTraffic, false).size(),
                8u);
      expectSameWalks({-3.0f, 3.0f, 29.0f}, {40.0f, -0.5f, 31.0f}, kWheel, true);
    }
  }

  // Short rays down along a drive (the wheels, sharing one neighbourhood), long slanted ones,
  // and level ones at a car's bumper height that stop at moving things only.
  // Returns what the traffic ray met; counts the wheel rays that met two tiles or more.
  std::vector<int> castAll(float t, int& overlapping) {
    for (int w = 0; w < 4; ++w) {
      btVector3 at(3.0f + t * 1.2f + (w % 2) * 1.6f, 1.2f, 5.0f + t * 0.9f + (w / 2) * 3.0f);
      size_t met = expectSameWalks(at, at - btVector3(0.0f, 1.6f, 0.0f), kWheel, true).size();
      if (met >= 2) ++overlapping;
    }
    EXPECT_GE(expectSameWalks({-5.0f, 8.0f, t}, {50.0f, -2.0f, 40.0f - t}, kWheel, false).size(),
              3u);
    return expectSameWalks({t - 6.0f, 0.8f, 20.0f}, {t + 6.0f, 0.8f, 20.1f}, kTraffic, false);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  StaticBatchBroadphase broadphase_;
  btCollisionWorld world_;
  StaticBatchBroadphase::Neighbourhood near_;
  btCollisionObject* tiles_[12][12] = {};
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Moving things come and go from the tree of resting proxies as they stop and start; the
// resting tree is reshaped for a while after; a resting block is removed.
TEST_F(Rays, MeetWhatBulletsWalkMeetsInItsOrder) {
  btCollisionObject& car =
      add({0.0f, 0.8f, 20.0f}, {1.0f, 0.7f, 2.0f}, btBroadphaseProxy::KinematicFilter);
  btCollisionObject& crate =
      add({9.0f, 0.8f, 20.0f}, {0.5f, 0.5f, 0.5f}, btBroadphaseProxy::DefaultFilter);
  auto resting = [](btCollisionObject& o) {
    return static_cast<btDbvtProxy*>(o.getBroadphaseHandle())->stage ==
           StaticBatchBroadphase::STAGECOUNT;
  };
  int overlapping = 0;
  for (int t = 0; t < 30; ++t) {
    SCOPED_TRACE(t);
    place(car, {static_cast<float>(t) * 0.5f, 0.8f, 20.0f});
    if (t == 5) crate.setActivationState(ISLAND_SLEEPING);
    if (t == 18) {
      crate.setActivationState(ACTIVE_TAG);
      place(crate, {11.0f, 0.8f, 20.2f});
    }
    // Under the wheels, while their neighbourhood lists them.
    if (t == 20) {
      world_.removeCollisionObject(tiles_[6][7]);
      world_.removeCollisionObject(tiles_[7][7]);
    }
    step();
    std::vector<int> met = castAll(static_cast<float>(t), overlapping);
    bool metCrate = std::find(met.begin(), met.end(), crate.getUserIndex()) != met.end();
    EXPECT_EQ(resting(crate), t >= 5 && t < 18);
    if (t >= 9 && t <= 12) {
      EXPECT_TRUE(metCrate) << "the crate, resting among the blocks";
    }
  }
  EXPECT_GT(overlapping, 10)
      << "wheel rays meet tiles at one height, which one wins hangs on order";
}

// Past 64 moving proxies the broadphase walks their tree as Bullet does instead of reading its
// stage lists: the same order either way.
TEST_F(Rays, MeetManyMovingThingsInBulletsOrder) {
  for (int n : {14, 90}) {
    SCOPED_TRACE(n);
    queueOfCars(n);
  }
}

// A ray asking only whether it meets anything is offered nothing more once it refuses.
TEST_F(Rays, AnyStopsAtTheFirstRefusal) {
  struct First : Recorder {
    using Recorder::Recorder;
    bool process(const btBroadphaseProxy* proxy) override {
      Recorder::process(proxy);
      return met.empty();
    }
  };
  add({10.0f, 0.8f, 8.0f}, {1.0f, 0.7f, 2.0f}, btBroadphaseProxy::KinematicFilter);
  add({14.0f, 0.8f, 8.0f}, {1.0f, 0.7f, 2.0f}, btBroadphaseProxy::KinematicFilter);
  step();
  First first({0.0f, 0.8f, 8.0f}, {30.0f, 0.8f, 8.0f}, kTraffic);
  broadphase_.rayTestAny({0.0f, 0.8f, 8.0f}, {30.0f, 0.8f, 8.0f}, first, kTraffic);
  EXPECT_EQ(first.met.size(), 1u);
}

}  // namespace
