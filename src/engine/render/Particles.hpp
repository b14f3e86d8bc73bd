#pragma once

// The particles a frame shows: the water jet, flames, smoke columns, sparks.
//
// Must: show what an emitter would have emitted over its lifetime up to now, in its look,
// the same picture for the same time (screenshots repeat), at a bounded cost per emitter.
//
// Assumes: what is drawn need not be the physics' own particles, which end where they hit;
// drawn ones fly their whole life. Only their look depends on their age.
//
// Algorithm: particle k of an emitter is born at k / rate seconds; those alive at time t
// are the k with t - lifetime < k / rate <= t. Each one's direction and jitter come from a
// hash of k and the emitter, its position from its age along a ballistic path (or a rising
// drift for flames and smoke), its size and colour from its age over its lifetime. A weaker
// fire draws only the births whose hash falls under a share that falls with its strength, so
// as a gauge drains particles go one by one instead of all being born anew; the rest shrink
// and draw in to a smaller patch, lower, little by little.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/kinds/RenderData.hpp"
#include "platform/Physics.hpp"

struct ParticleSprite {
  glm::vec4 positionSize;  // world position, metres across
  glm::vec4 color;         // linear RGBA
};

// Where and how an emitter emits this frame.
struct EmitterPose {
  glm::vec3 position{0.0f};
  glm::mat3 rotation{1.0f};
  glm::vec3 extent{1.0f};  // metres over which flames and smoke start (the object's shape)
  std::uint32_t salt = 0;  // tells emitters apart
  float strength = 1.0f;   // 0..1, how much of the fire is left (its gauge); 0 shows nothing
};

// At most this many particles a frame show per emitter, the newest.
constexpr int kMaxSpritesPerEmitter = 400;

// An emitter of the physics with the look on its object.
void emitParticles(const ParticleEmitterData& emitter, const ParticleLookData& look,
                   const EmitterPose& pose, double time, std::vector<ParticleSprite>& out);
// A look that emits for the eye only.
void emitLook(const ParticleLookData& look, const EmitterPose& pose, double time,
              std::vector<ParticleSprite>& out);
