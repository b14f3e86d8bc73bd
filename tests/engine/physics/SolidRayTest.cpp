/*
 * Casts the same rays through castSolidRay and through Bullet's own rayTest and requires the same
 * answer from both. One small world holds all the shapes, and Bullet's result serves as the
 * reference, so the table of rays needs no expected values. Hit or miss is compared first, then
 * the object, the fraction along the ray and the surface normal.
 */
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/SolidRay.hpp"

namespace {

// A few boxes, one turned, one a trigger, one a sphere, beside Bullet's own ray test.
class Boxes : public ::testing::Test {
 protected:
  Boxes() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    add(new btBoxShape({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, 0.0f}, btQuaternion::getIdentity());
    add(new btBoxShape({2.0f, 0.5f, 1.0f}), {6.0f, 0.0f, 0.0f},
        btQuaternion(btVector3(0.0f, 1.0f, 0.0f), 0.6f));
    // The trigger is added with the same filter group as the solid boxes, so this flag is what
    // tells a ray to pass through it.
    add(new btBoxShape({1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, 6.0f}, btQuaternion::getIdentity())
        .setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    add(new btSphereShape(1.0f), {-6.0f, 0.0f, 0.0f}, btQuaternion::getIdentity());
  }
  // Takes the objects out while they still exist. The vectors are destroyed before world_, whose
  // own destructor would otherwise reach freed objects.
  ~Boxes() override {
    for (auto& o : objects_)
      world_.removeCollisionObject(o.get());
  }

  btCollisionObject& add(btCollisionShape* shape, btVector3 at, btQuaternion turn) {
    // Takes ownership of the raw pointer the caller made with new.
    shapes_.emplace_back(shape);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(turn, at));
    // The index is the object's place in objects_: 0 and 1 for the solid boxes, 2 for the trigger,
    // 3 for the sphere.
    o->setUserIndex(static_cast<int>(objects_.size()));
    world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter);
    objects_.push_back(std::move(o));
    return *objects_.back();
  }

  // The order of these members matters: world_ keeps pointers to the three above it, and objects_
  // comes after shapes_ so that objects go before the shapes they point to.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

struct Ray {
  const char* what;
  btVector3 from;
  btVector3 to;
};

TEST_F(Boxes, RaysMeetWhatBulletsRayTestMeets) {
  const Ray rays[] = {
      {"down the axis onto a box", {0.0f, 5.0f, 0.0f}, {0.0f, -5.0f, 0.0f}},
      {"slanted onto a box's side", {-4.0f, 0.3f, 0.2f}, {3.0f, -0.2f, -0.1f}},
      {"onto a turned box", {6.0f, 5.0f, 0.5f}, {6.5f, -5.0f, 0.0f}},
      {"along x into a turned box", {12.0f, 0.1f, 0.0f}, {0.0f, 0.1f, 0.0f}},
      {"past a box's corner", {1.2f, 5.0f, 1.2f}, {1.2f, -5.0f, 1.2f}},
      {"stopping short of a box", {0.0f, 5.0f, 0.0f}, {0.0f, 1.5f, 0.0f}},
      {"through a trigger only", {0.0f, 5.0f, 6.0f}, {0.0f, -5.0f, 6.0f}},
      {"onto a sphere", {-6.0f, 5.0f, 0.3f}, {-6.0f, -5.0f, 0.3f}},
      {"out of a box it starts in", {0.2f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}},
      {"through two boxes, the nearer first", {10.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f}},
  };
  const std::vector<ObjectId> none;
  for (const Ray& r : rays) {
    SCOPED_TRACE(r.what);
    SolidRayCallback bullet(r.from, r.to, none, groups::kSolids);
    world_.rayTest(r.from, r.to, bullet);
    // A callback remembers its closest hit, so each cast gets its own.
    SolidRayCallback ours(r.from, r.to, none, groups::kSolids);
    castSolidRay(world_, r.from, r.to, ours);
    ASSERT_EQ(ours.hasHit(), bullet.hasHit());
    // After a miss there is no object or normal to compare; agreeing on the miss is the whole
    // check.
    if (!bullet.hasHit()) continue;
    EXPECT_EQ(ours.m_collisionObject, bullet.m_collisionObject);
    // Bullet's cast stops within a millimetre of the surface; the slab test lands on it.
    float length = (r.to - r.from).length();
    // Fractions are scaled by ray length, so the tolerance is 2 mm at any length. The first ray is
    // 10 long and meets the box top after 4, a fraction of 0.4, give or take 0.0002.
    EXPECT_NEAR(ours.m_closestHitFraction, bullet.m_closestHitFraction, 2e-3f / length);
    // Both normals are brought to unit length first, so the dot product is the cosine of the angle
    // between them; 1e-3 allows about 2.5 degrees.
    EXPECT_NEAR(ours.m_hitNormalWorld.normalized().dot(bullet.m_hitNormalWorld.normalized()), 1.0f,
                1e-3f);
  }
}

}  // namespace
