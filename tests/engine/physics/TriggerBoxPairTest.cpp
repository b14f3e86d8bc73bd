/*
 * Compares TriggerBoxPair with Bullet's own box-box algorithm by playing the same moves in two
 * collision worlds. Each Rig holds a fixed zone and a movable car; playAndCompare places the car
 * alike in both, steps them, and demands equal manifolds. Contact point lifetimes then tell
 * whether our side left out work, which is expected for a trigger and ruled out for a solid pair.
 */
#include "engine/physics/TriggerBoxPair.hpp"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A box standing in a box, in a collision world on Bullet's box-box algorithm or on ours.
class Rig {
 public:
  Rig(bool ours, bool trigger)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    // Bullet picks a pair's algorithm when the pair is first dispatched, so the replacement has to
    // be registered before the first step.
    if (ours)
      dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create_);
    zone_.setCollisionShape(&zoneShape_);
    zone_.setWorldTransform(btTransform::getIdentity());
    zone_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    car_.setCollisionShape(&carShape_);
    car_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    car_.setActivationState(DISABLE_DEACTIVATION);
    place(btVector3(-6.0f, 0.0f, 0.0f), 0.0f);
    world_.addCollisionObject(&zone_);
    world_.addCollisionObject(&car_);
  }
  // The boxes are declared after world_ and so are destroyed before it. Removing them here keeps
  // the world from holding pointers to dead objects when its own destructor runs.
  ~Rig() {
    world_.removeCollisionObject(&car_);
    world_.removeCollisionObject(&zone_);
  }

  void place(btVector3 at, float yaw) {
    car_.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), yaw), at));
  }
  void step() { world_.performDiscreteCollisionDetection(); }
  // The pair's manifold, null while the boxes' bounds are apart.
  const btPersistentManifold* manifold() {
    // Two objects form at most one pair, so index 0 is the only manifold there can be.
    return dispatcher_.getNumManifolds() == 0 ? nullptr : dispatcher_.getManifoldByIndexInternal(0);
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  TriggerBoxPair::CreateFunc create_;
  // Bullet takes half extents: the zone is 6 x 2 x 4 and the car 2 x 1.4 x 4, so along x they meet
  // when the car's centre reaches -4.
  btBoxShape zoneShape_{btVector3(3.0f, 1.0f, 2.0f)};
  btBoxShape carShape_{btVector3(1.0f, 0.7f, 2.0f)};
  btCollisionObject zone_;
  btCollisionObject car_;
};

struct Move {
  btVector3 at;
  float yaw;
  int steps;  // held for this many steps
};

// Drives in along x, waits, creeps and turns a little while waiting, then drives out.
const std::vector<Move> kDrive = [] {
  std::vector<Move> moves;
  for (int i = 0; i <= 30; ++i)
    moves.push_back({btVector3(-6.0f + 0.2f * static_cast<float>(i), 0.0f, 0.3f), 0.0f, 1});
  moves.push_back({btVector3(0.0f, 0.0f, 0.3f), 0.0f, 40});
  // Each small change is held for 20 steps, so a manifold kept from before the change would show
  // up as a difference.
  moves.push_back({btVector3(0.001f, 0.0f, 0.3f), 0.0f, 20});
  moves.push_back({btVector3(0.001f, 0.0f, 0.3f), 0.05f, 20});
  moves.push_back({btVector3(0.001f, -0.01f, 0.3f), 0.05f, 20});
  for (int i = 0; i <= 40; ++i)
    moves.push_back({btVector3(0.2f * static_cast<float>(i), 0.0f, 0.3f), 0.05f, 1});
  // Parked half out of the zone, at its edge.
  moves.push_back({btVector3(3.9f, 0.0f, 0.3f), 0.05f, 30});
  moves.push_back({btVector3(9.0f, 0.0f, 0.3f), 0.05f, 5});
  return moves;
}();

void expectSamePoints(const btPersistentManifold& mine, const btPersistentManifold& plain,
                      int step) {
  // A failed ASSERT leaves only this function, before the loop can index a point that one side
  // lacks; the drive itself plays on.
  ASSERT_EQ(mine.getNumContacts(), plain.getNumContacts()) << "step " << step;
  for (int i = 0; i < plain.getNumContacts(); ++i) {
    const btManifoldPoint& m = mine.getContactPoint(i);
    const btManifoldPoint& p = plain.getContactPoint(i);
    EXPECT_EQ(m.getDistance(), p.getDistance()) << "step " << step << " point " << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(m.m_localPointA[k], p.m_localPointA[k]) << "step " << step << " point " << i;
      EXPECT_EQ(m.m_localPointB[k], p.m_localPointB[k]) << "step " << step << " point " << i;
      EXPECT_EQ(m.m_positionWorldOnB[k], p.m_positionWorldOnB[k]) << "step " << step;
      EXPECT_EQ(m.m_normalWorldOnB[k], p.m_normalWorldOnB[k]) << "step " << step;
    }
  }
}

// Plays the drive in both worlds and compares the manifolds after every step; counts the
// steps in which our manifold's points did not age (its narrow phase was left out).
int playAndCompare(bool trigger) {
  Rig plain(false, trigger);
  Rig mine(true, trigger);
  int step = 0;
  int unaged = 0;
  int touching = 0;
  for (const Move& m : kDrive) {
    for (int i = 0; i < m.steps; ++i, ++step) {
      plain.place(m.at, m.yaw);
      mine.place(m.at, m.yaw);
      plain.step();
      mine.step();
      const btPersistentManifold* p = plain.manifold();
      const btPersistentManifold* o = mine.manifold();
      EXPECT_EQ(o == nullptr, p == nullptr) << "step " << step;
      if (o == nullptr || p == nullptr) continue;
      expectSamePoints(*o, *p, step);
      if (p->getNumContacts() == 0) continue;
      ++touching;
      // Bullet raises a point's lifetime whenever it refreshes the manifold, so a lower one on our
      // side means a refresh was left out. A point that fell behind stays behind until it is
      // replaced, so later steps may be counted too; the tests only ask whether the count is zero.
      if (o->getContactPoint(0).getLifeTime() < p->getContactPoint(0).getLifeTime()) ++unaged;
    }
  }
  // The waits near the centre make 40 + 20 + 20 + 20 = 100 steps, so passing this takes contact
  // elsewhere on the drive as well.
  EXPECT_GT(touching, 100) << "the drive hardly meets the zone";
  return unaged;
}

TEST(TriggerBoxPair, TriggerManifoldIsBulletsThroughoutAndWaitingStepsAreLeftOut) {
  EXPECT_GT(playAndCompare(true), 0) << "no waiting step was left out";
}

TEST(TriggerBoxPair, SolidPairAlwaysRunsBulletsStep) {
  EXPECT_EQ(playAndCompare(false), 0);
}

}  // namespace
