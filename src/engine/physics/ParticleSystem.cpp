/*
 * Emits point particles, moves them under gravity and turns their hits on solids into queued
 * events. step() rebuilds the ignored objects, then emits, then moves the live particles, so a new
 * particle already travels, and may hit, in the step that made it. The fraction of a particle owed
 * and the generator's state carry over between steps.
 */
#include "engine/physics/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/SolidRay.hpp"
#include "engine/runtime/World.hpp"

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

ParticleSystem::ParticleSystem(ObjectId emitter, uint64_t seed)
    // xorshift needs a state other than 0.
    : emitter_(emitter), rng_(static_cast<uint32_t>(seed * 2654435761u) | 1u) {}

float ParticleSystem::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but never 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

Vec3 ParticleSystem::direction(const Quat& rotation, float spreadDegrees) {
  // Uniform over the cap of the unit sphere within the spread of +z.
  float cosMax = std::cos(toRadians(spreadDegrees));
  // Equal steps in the cosine cover equal areas of the sphere. Spread 0 makes c 1, straight ahead;
  // spread 90 covers the front half.
  float c = 1.0f - random01() * (1.0f - cosMax);
  float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  float phi = random01() * 2.0f * kPi;
  return rotation * Vec3{s * std::cos(phi), s * std::sin(phi), c};
}

void ParticleSystem::clear() {
  particles_.clear();
  pending_ = 0.0;
}

void ParticleSystem::step(World& world, btCollisionWorld& collision, const ParticleEmitterData& d,
                          float seconds) {
  ignored_.clear();
  for (ObjectId id = emitter_; id.generation != 0; id = world.parent(id))
    ignored_.push_back(id);

  if (d.emitting) {
    Pose at = world.worldPose(emitter_);
    // Rate 12 with a step of 0.125 s owes 1.5: one particle now and 0.5 carried, then two next
    // step.
    pending_ += static_cast<double>(d.rate) * seconds;
    double whole = std::floor(pending_);
    pending_ -= whole;
    // Never more alive than the rate sustains over a lifetime, nor than the emitter's bound;
    // what does not fit is dropped, not owed to later steps.
    double sustained = std::ceil(d.rate * d.lifetime);
    auto cap = static_cast<size_t>(std::min(sustained, static_cast<double>(kMaxLiveParticles)));
    // The cap can fall below the live count when rate or lifetime drops; the test keeps the
    // unsigned subtraction from wrapping.
    size_t room = cap > particles_.size() ? cap - particles_.size() : 0;
    auto emit = static_cast<size_t>(
        std::min({whole, static_cast<double>(room), static_cast<double>(kMaxParticlesPerStep)}));
    for (size_t k = 0; k < emit; ++k)
      particles_.push_back({at.position, direction(at.rotation, d.spread) * d.speed, 0.0f});
  }

  SceneObject holder(&world, emitter_);
  Vec3 fall = Vec3{0.0f, -kGravity * d.gravity, 0.0f} * seconds;
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += seconds;
    // Expired particles are skipped before the ray, so they cannot hit anything in their last
    // step.
    if (p.age >= d.lifetime) continue;
    p.velocity += fall;
    Vec3 next = p.position + p.velocity * seconds;
    btVector3 from = toBt(p.position);
    btVector3 to = toBt(next);
    // The ray spans the whole move, so a fast particle cannot jump a thin wall: 30 units a second
    // over 0.02 s is 0.6 units.
    SolidRayCallback ray(from, to, ignored_, groups::kSolids);
    castSolidRay(collision, from, to, ray, &near_);
    if (ray.hasHit()) {
      // A collider without an owner still ends the particle, but no event is queued.
      if (const PhysicsOwner* hit = ownerOf(ray.m_collisionObject))
        world.queuePhysicsEvent(
            {PhysicsEvent::Kind::Particle, SceneObject(&world, hit->object), holder});
      continue;
    }
    p.position = next;
    // Survivors are packed to the front in order; `kept` never passes `i`, so no unread particle
    // is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}
