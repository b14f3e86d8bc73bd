#include "engine/render/Particles.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Math.hpp"

namespace {

constexpr float kGravity = 9.81f;

float hash01(std::uint32_t k, std::uint32_t salt, std::uint32_t channel) {
  std::uint32_t h = k * 0x9E3779B1u ^ salt * 0x85EBCA77u ^ channel * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

glm::vec4 mix4(glm::vec4 a, glm::vec4 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Colour and size over a particle's life, 0 at birth to 1 at its end.
ParticleSprite looked(ParticleStyle look, float size, glm::vec3 at, float life) {
  switch (look) {
    case ParticleStyle::Water:
      return {{at, size * (1.0f + 1.5f * life)},
              mix4({0.55f, 0.80f, 1.0f, 0.9f}, {0.80f, 0.92f, 1.0f, 0.0f}, life * life)};
    case ParticleStyle::Fire: {
      // Yellow at the base, orange, then grey smoke that fades.
      glm::vec4 c =
          life < 0.45f ? mix4({1.0f, 0.85f, 0.3f, 0.95f}, {1.0f, 0.35f, 0.05f, 0.85f}, life / 0.45f)
                       : mix4({1.0f, 0.35f, 0.05f, 0.85f}, {0.35f, 0.33f, 0.32f, 0.0f},
                              (life - 0.45f) / 0.55f);
      return {{at, size * (1.0f + 1.2f * life)}, c};
    }
    case ParticleStyle::Smoke:
      return {{at, size * (1.0f + 4.0f * life)},
              mix4({0.30f, 0.29f, 0.28f, 0.55f}, {0.55f, 0.55f, 0.56f, 0.0f}, life)};
    case ParticleStyle::Sparks:
      return {{at, size * (1.0f - 0.6f * life)},
              mix4({1.0f, 0.95f, 0.6f, 1.0f}, {1.0f, 0.4f, 0.1f, 0.0f}, life)};
  }
  return {};
}

// What a fire at `strength` (0..1) keeps of its full look. It burns on a smaller patch, so
// fewer flames still look like one fire rather than a few sparks; nearly out, it still shows
// small flames rather than specks.
struct Weakened {
  float kept;       // share of the births drawn
  float size;       // times each particle's size
  float footprint;  // times the patch the flames start over, across
  float rise;       // times the speed they rise at
};
Weakened weakened(float strength) {
  float s = std::clamp(strength, 0.0f, 1.0f);
  return {std::sqrt(s), 0.35f + 0.65f * s, std::sqrt(s), 0.4f + 0.6f * s};
}

// The births k alive at `time`, and of them the share `kept`, newest last, at most
// kMaxSpritesPerEmitter of them looked at.
template <class Each>
void alive(float rate, float lifetime, double time, const EmitterPose& pose, float kept,
           Each each) {
  if (rate <= 0.0f || lifetime <= 0.0f || time < 0.0 || kept <= 0.0f) return;
  double newest = std::floor(time * rate);
  double oldest = std::max(0.0, std::floor((time - lifetime) * rate) + 1.0);
  oldest = std::max(oldest, newest - (kMaxSpritesPerEmitter - 1));
  for (double k = oldest; k <= newest; k += 1.0) {
    float age = static_cast<float>(time - k / rate);
    if (age < 0.0f || age >= lifetime) continue;
    auto birth = static_cast<std::uint32_t>(static_cast<std::uint64_t>(k) & 0xFFFFFFFFu);
    if (kept < 1.0f && hash01(birth, pose.salt, 7) >= kept) continue;
    each(birth, age);
  }
}

}  // namespace

void emitParticles(const ParticleEmitterData& e, const ParticleLookData& look,
                   const EmitterPose& pose, double time, std::vector<ParticleSprite>& out) {
  if (!e.emitting) return;
  glm::vec3 forward = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 right = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  glm::vec3 up = pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  float spread = e.spread * kPi / 180.0f;
  Weakened weak = weakened(pose.strength);
  float size = look.size * weak.size;
  alive(e.rate, e.lifetime, time, pose, weak.kept, [&](std::uint32_t k, float age) {
    // Uniform over the cone's cap, as the physics emits.
    float cosine = 1.0f - hash01(k, pose.salt, 0) * (1.0f - std::cos(spread));
    float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    float turn = 2.0f * kPi * hash01(k, pose.salt, 1);
    glm::vec3 dir = forward * cosine + (right * std::cos(turn) + up * std::sin(turn)) * sine;
    glm::vec3 at = pose.position + dir * e.speed * age +
                   glm::vec3(0.0f, -0.5f * kGravity * e.gravity * age * age, 0.0f);
    out.push_back(looked(look.look, size, at, age / e.lifetime));
  });
}

void emitLook(const ParticleLookData& look, const EmitterPose& pose, double time,
              std::vector<ParticleSprite>& out) {
  glm::vec3 half = pose.extent * 0.5f;
  Weakened weak = weakened(pose.strength);
  float size = look.size * weak.size;
  float speed = look.speed * weak.rise;
  alive(look.rate, look.lifetime, time, pose, weak.kept, [&](std::uint32_t k, float age) {
    float life = age / look.lifetime;
    glm::vec3 start(half.x * weak.footprint * (2.0f * hash01(k, pose.salt, 0) - 1.0f),
                    -half.y * 0.8f,
                    half.z * weak.footprint * (2.0f * hash01(k, pose.salt, 1) - 1.0f));
    glm::vec3 at;
    if (look.look == ParticleStyle::Sparks) {
      glm::vec3 v(2.0f * hash01(k, pose.salt, 2) - 1.0f, 1.5f,
                  2.0f * hash01(k, pose.salt, 3) - 1.0f);
      at = pose.position + v * speed * age + glm::vec3(0.0f, -0.5f * kGravity * age * age, 0.0f);
    } else {
      // Flames draw in towards the middle as they rise; smoke drifts off with the wind.
      float pull = look.look == ParticleStyle::Fire ? 1.0f - 0.7f * life : 1.0f + life;
      glm::vec3 drift = look.look == ParticleStyle::Smoke
                            ? glm::vec3(0.6f, 0.0f, 0.3f) * age * speed * 0.3f
                            : glm::vec3(0.0f);
      at = pose.position + pose.rotation * glm::vec3(start.x * pull, start.y, start.z * pull) +
           glm::vec3(0.0f, speed * age, 0.0f) + drift;
    }
    out.push_back(looked(look.look, size, at, life));
  });
  // A fire sends up a column of smoke, seen from far away.
  if (look.look == ParticleStyle::Fire) {
    ParticleLookData smoke = look;
    smoke.look = ParticleStyle::Smoke;
    smoke.size = look.size * 2.0f;
    smoke.rate = look.rate * 0.3f;
    smoke.lifetime = look.lifetime * 5.0f;
    EmitterPose above = pose;
    above.position += glm::vec3(0.0f, half.y + speed * look.lifetime * 0.5f, 0.0f);
    above.extent *= 0.5f;
    above.salt = pose.salt * 2654435761u + 1u;
    emitLook(smoke, above, time, out);
  }
}
