#include "engine/physics/MovingBodiesWorld.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

enum class Kind { Static, Dynamic, Kinematic };

// One dynamics world of type W with boxes of the three kinds, made and moved the same way
// whatever W is, so two rigs can be compared step for step.
template <class W>
class Rig {
 public:
  Rig() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setForceUpdateAllAabbs(false);
    world_.setGravity(btVector3(0, -9.81f, 0));
  }
  ~Rig() {
    for (auto& b : bodies_)
      if (b->isInWorld()) world_.removeRigidBody(b.get());
  }

  void add(Kind kind, btVector3 at, btVector3 half) {
    shapes_.push_back(std::make_unique<btBoxShape>(half));
    btScalar mass = kind == Kind::Dynamic ? 1.0f : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes_.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes_.back().get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    setKind(*bodies_.back(), kind);
    world_.addRigidBody(bodies_.back().get());
  }
  // Taken out, made another kind and put back, as the game switches a body's type.
  void retype(size_t i, Kind kind) {
    btRigidBody& b = *bodies_[i];
    world_.removeRigidBody(&b);
    if (kind == Kind::Dynamic) {
      btVector3 inertia;
      b.getCollisionShape()->calculateLocalInertia(1.0f, inertia);
      b.setMassProps(1.0f, inertia);
    } else {
      b.setMassProps(0.0f, btVector3(0, 0, 0));
    }
    b.updateInertiaTensor();
    setKind(b, kind);
    world_.addRigidBody(&b);
  }
  void remove(size_t i) { world_.removeRigidBody(bodies_[i].get()); }
  void slide(size_t i, btScalar dx) {
    btTransform t = bodies_[i]->getWorldTransform();
    t.getOrigin() += btVector3(dx, 0, 0);
    bodies_[i]->setWorldTransform(t);
  }
  void step(int n) {
    for (int k = 0; k < n; ++k) {
      for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->isKinematicObject()) slide(i, 0.05f);
      world_.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    }
  }
  // Every body's pose and velocity, and its place in the world's array, as bits.
  std::vector<unsigned char> state() const {
    std::vector<unsigned char> out;
    auto put = [&](const void* p, size_t n) {
      const auto* c = static_cast<const unsigned char*>(p);
      out.insert(out.end(), c, c + n);
    };
    for (const auto& b : bodies_) {
      put(&b->getWorldTransform(), sizeof(btTransform));
      put(&b->getLinearVelocity(), sizeof(btVector3));
      put(&b->getAngularVelocity(), sizeof(btVector3));
      int index = b->getWorldArrayIndex();
      int activation = b->getActivationState();
      put(&index, sizeof index);
      put(&activation, sizeof activation);
    }
    return out;
  }
  W& world() { return world_; }

 private:
  static void setKind(btRigidBody& b, Kind kind) {
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kind == Kind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (kind == Kind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.forceActivationState(kind == Kind::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  W world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// The movers, in order, are Bullet's array less its resting static bodies.
void expectMoversListed(MovingBodiesWorld& w) {
  std::vector<btCollisionObject*> expected;
  const btCollisionObjectArray& all = w.getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btCollisionObject* o = all[i];
    bool rests = o->isStaticObject() && !o->isKinematicObject() &&
                 o->getActivationState() == ISLAND_SLEEPING;
    if (!rests) expected.push_back(all[i]);
  }
  EXPECT_EQ(w.movers(), expected);
}

// Stacks of crates on a floor among static pillars, a kinematic pusher sweeping through them;
// then removals that make Bullet move its last object into an earlier place, retyped bodies
// and new ones. Bullet's own world and ours must agree to the bit after every stretch.
TEST(MovingBodiesWorld, StepsAsBulletDoesThroughRemovalsAndRetyping) {
  Rig<btDiscreteDynamicsWorld> bullet;
  Rig<MovingBodiesWorld> ours;
  auto both = [&](auto&& f) {
    f(bullet);
    f(ours);
  };
  both([](auto& r) {
    r.add(Kind::Static, {0, -1, 0}, {40, 1, 40});
    for (int i = 0; i < 6; ++i) {
      btScalar x = -15.0f + 6.0f * static_cast<btScalar>(i);
      r.add(Kind::Static, {x, 2, 6}, {0.5f, 2, 0.5f});
      for (int h = 0; h < 3; ++h)
        r.add(Kind::Dynamic, {x, 0.5f + 1.05f * static_cast<btScalar>(h), 0}, {0.5f, 0.5f, 0.5f});
    }
    r.add(Kind::Kinematic, {-20, 1, 0}, {0.5f, 1, 2});
  });
  auto check = [&](const char* what, int steps) {
    bullet.step(steps);
    ours.step(steps);
    EXPECT_EQ(bullet.state(), ours.state()) << what;
    expectMoversListed(ours.world());
  };
  check("settling", 90);
  // The first pillar's place goes to the pusher, the last object.
  both([](auto& r) { r.remove(1); });
  check("a pillar removed", 40);
  both([](auto& r) {
    r.remove(5);
    r.remove(9);
  });
  check("two more pillars removed", 40);
  both([](auto& r) { r.retype(13, Kind::Dynamic); });
  check("a pillar made a crate", 60);
  both([](auto& r) { r.retype(2, Kind::Static); });
  check("a crate made static", 60);
  both([](auto& r) {
    r.add(Kind::Static, {3, 0.5f, -3}, {1, 0.5f, 1});
    r.add(Kind::Dynamic, {3, 3, -3}, {0.5f, 0.5f, 0.5f});
    r.remove(3);
  });
  check("new bodies and a crate gone", 90);
}

// A static body forced awake in the world has its bounds refreshed every step, as in Bullet.
TEST(MovingBodiesWorld, AStaticBodyKeptMovingIsWalked) {
  Rig<MovingBodiesWorld> r;
  r.add(Kind::Static, {0, 0, 0}, {1, 1, 1});
  r.add(Kind::Dynamic, {10, 0, 0}, {1, 1, 1});
  r.step(1);
  ASSERT_EQ(r.world().movers().size(), 1u);
  btCollisionObject* pillar = r.world().getCollisionObjectArray()[0];
  pillar->forceActivationState(DISABLE_DEACTIVATION);
  r.world().keepMoving(pillar);
  r.world().keepMoving(pillar);
  ASSERT_EQ(r.world().movers().size(), 2u);
  expectMoversListed(r.world());
  r.slide(0, 5.0f);
  r.step(1);
  btVector3 lo, hi;
  r.world().getBroadphase()->getAabb(pillar->getBroadphaseHandle(), lo, hi);
  EXPECT_GT(lo.x(), 3.9f);
}

}  // namespace
