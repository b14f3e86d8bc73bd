/*
 * Sprays particles from an emitter held by one object at another and judges the result from two
 * readings: the probes' journal of events and the number of live particles. SetUp lines everything
 * up along z, with the holder at 0, a trigger at 4 and a solid target at 8. Each test then changes
 * the emitter or its data, advances the world with steps() and reads the journal with take().
 * Sixty steps make one second, so the step counts below are chosen against flight time and
 * lifetime.
 */
#include "PhysicsFixture.hpp"
#include "engine/physics/ParticleSystem.hpp"

using ::testing::Contains;
using ::testing::Each;

namespace {
ParticleEmitterData spray() {
  ParticleEmitterData d;
  d.rate = 60.0f;
  d.speed = 12.0f;
  d.spread = 5.0f;
  d.lifetime = 2.0f;
  d.gravity = 0.0f;
  return d;
}
}  // namespace

class ParticleTest : public PhysicsTest {
 protected:
  // A firefighter-like holder whose own collider wraps the nozzle, spraying along +z.
  void SetUp() override {
    holder_ = box("Holder", {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
    nozzle_ = world_.createObject("fire", holder_);
    // World z is 0.2 while the holder's box reaches z 0.5, so particles are born inside a collider
    // they must not hit.
    nozzle_.setLocalPosition({0.0f, 0.0f, 0.2f});
    world_.components(nozzle_)->set(spray());
    // Water passes through volumes on its way.
    zone_ = box("Zone", {0.0f, 1.0f, 4.0f}, {3.0f, 3.0f, 1.0f}, true);
    addProbe(zone_, "zone");
    target_ = box("Target", {0.0f, 1.0f, 8.0f}, {3.0f, 3.0f, 1.0f});
    addProbe(target_, "target");
    addProbe(holder_, "holder");
  }
  SceneObject holder_, nozzle_, zone_, target_;
};

TEST_F(ParticleTest, WaterHitsTheColliderInFrontWithTheEmittersObject) {
  // The target's near face is at z 7.5, so a particle covers 7.3 units at 12 a second in about
  // 0.61 s. Of 120 emitted, roughly 84 land, with two either way for rounding.
  steps(120);
  std::vector<std::string> j = take();
  long hits = count(j, "target:particle fire");
  // 60 a second for 2 s, 0.6 s of flight: all but the 36 still in the air have arrived.
  EXPECT_GE(hits, 120 - 36 - 2);
  EXPECT_LE(hits, 120 - 36 + 2);
  for (const std::string& e : j) {
    EXPECT_NE(e.rfind("zone:particle", 0), 0u) << "triggers let water through";
    EXPECT_NE(e.rfind("holder:particle", 0), 0u) << "the holder never wets itself";
  }
  EXPECT_LE(physics_.liveParticles(), 60u * 2u);
}

TEST_F(ParticleTest, DeactivatedEmitterStopsAtOnceAndItsParticlesDie) {
  steps(30);
  ASSERT_GT(physics_.liveParticles(), 0u);
  nozzle_.setActive(false);
  steps(1);
  EXPECT_EQ(physics_.liveParticles(), 0u);
  // Empties the journal, so the next count covers the inactive second alone and not hits from the
  // first 30 steps.
  take();
  steps(60);
  EXPECT_EQ(count(take(), "target:particle fire"), 0);
  nozzle_.setActive(true);
  steps(60);
  EXPECT_GT(count(take(), "target:particle fire"), 0) << "on again";
}

TEST_F(ParticleTest, StoppedEmissionLetsLiveParticlesFlyOn) {
  // Twenty steps are a third of a second, shorter than the flight, so the particles are still in
  // the air when emission stops.
  steps(20);
  ParticleEmitter(nozzle_).setEmitting(false);
  size_t live = physics_.liveParticles();
  ASSERT_GT(live, 0u);
  take();
  steps(60);
  long hits = count(take(), "target:particle fire");
  EXPECT_GT(hits, 0);
  EXPECT_LE(static_cast<size_t>(hits), live + 1);
  // The oldest particle is 80 steps old here, 1.33 s of its 2 s lifetime, so the count falls to
  // zero through hits and not through age.
  EXPECT_EQ(physics_.liveParticles(), 0u);
}

TEST_F(ParticleTest, GravityBendsTheSprayDownToTheGround) {
  ground();
  ParticleEmitterData d = spray();
  // At speed 3 the 90 steps carry a particle at most 4.5 units forward, less than the 7.3 to the
  // target, while the nozzle is just 1 above the ground.
  d.speed = 3.0f;
  d.gravity = 1.0f;
  world_.components(nozzle_)->set(d);
  addProbe(world_.findPath("Ground"), "ground");
  steps(90);
  std::vector<std::string> j = take();
  EXPECT_GT(count(j, "ground:particle fire"), 0);
  EXPECT_EQ(count(j, "target:particle fire"), 0) << "falls short of the target";
}

// A scene's rate may be any positive number: a step still emits a bounded count, and the live
// particles stay within the emitter's bound and within what rate × lifetime sustains.
TEST_F(ParticleTest, EmissionPerStepAndAliveAreBoundedWhateverTheRate) {
  // In the last row 600 a second over 60 steps a second gives 10 a step, and 21 steps give 210;
  // none has aged out or arrived by then. In the second row rate times lifetime overflows a float
  // to infinity, and the caps must still hold.
  struct Case {
    float rate;
    float lifetime;
    size_t afterOneStep;
    size_t afterMany;
  } cases[] = {
      {1e30f, 2.0f, ParticleSystem::kMaxParticlesPerStep, ParticleSystem::kMaxLiveParticles},
      {3.4e38f, 1e30f, ParticleSystem::kMaxParticlesPerStep, ParticleSystem::kMaxLiveParticles},
      {600.0f, 2.0f, 10, 210},
  };
  for (const Case& c : cases) {
    // Deactivating for one step clears the previous row's particles, so afterOneStep counts from
    // zero.
    nozzle_.setActive(false);
    steps(1);
    ParticleEmitterData d = spray();
    d.rate = c.rate;
    d.lifetime = c.lifetime;
    world_.components(nozzle_)->set(d);
    nozzle_.setActive(true);
    steps(1);
    EXPECT_EQ(physics_.liveParticles(), c.afterOneStep) << c.rate;
    steps(20);
    EXPECT_EQ(physics_.liveParticles(), c.afterMany) << c.rate;
  }
}
