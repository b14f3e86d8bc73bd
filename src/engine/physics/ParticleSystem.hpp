#pragma once

// One particle emitter: the water spray, say.
//
// Must: emit particles from the emitter object along its forward axis, move them on scaled
// time, and when one meets a solid collider, tell that collider's object which object holds
// the emitter (OnParticleHit) and end the particle. An inactive emitter emits nothing and
// its live particles die.
//
// Assumes: particles are points; they pass through triggers and never meet the emitter's own
// object or its ancestors (the spray starts inside the firefighter).
//
// Algorithm, per step: new particles at `rate` per second (fractions carried to the next
// step), each in a random direction within `spread` degrees of forward, from a generator
// seeded per emitter, so runs repeat exactly. Each particle: gravity × `gravity` into its
// velocity, then one ray from where it is to where it will be; a hit ends it with an event,
// otherwise it moves; it dies at `lifetime`. However large the rate, a step emits at most
// kMaxParticlesPerStep and an emitter holds at most kMaxLiveParticles, so a scene's number
// cannot stall the frame.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsCommon.hpp"
#include "engine/physics/SolidRay.hpp"
#include "platform/Physics.hpp"

class World;

class ParticleSystem {
 public:
  static constexpr size_t kMaxParticlesPerStep = 1000;
  static constexpr size_t kMaxLiveParticles = 10000;

  ParticleSystem(ObjectId emitter, uint64_t seed);

  void step(World& world, btCollisionWorld& collision, const ParticleEmitterData& d, float seconds);
  // The emitter's object went inactive.
  void clear();
  size_t liveCount() const { return particles_.size(); }

 private:
  // How far past a particle's ray the static boxes around the spray are listed, units.
  static constexpr float kSprayReach = 6.0f;
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0.0f;
  };

  float random01();
  Vec3 direction(const Quat& rotation, float spreadDegrees);

  ObjectId emitter_;
  uint32_t rng_;
  double pending_ = 0.0;
  std::vector<Particle> particles_;
  std::vector<ObjectId> ignored_;
  // The static boxes around the spray, kept while its particles stay among them.
  RayNeighbourhood near_{kSprayReach};
};
