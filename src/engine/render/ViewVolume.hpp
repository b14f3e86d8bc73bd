#pragma once

// The part of the world one pass can show, to skip what it cannot: the camera's view out to
// where the fog hides everything, or the box the sun's shadow map covers.
//
// The planes come from the pass's view-projection matrix (each clip bound is a row sum), facing
// inwards. A box or sphere is kept unless it lies wholly outside one plane, or, for the camera,
// wholly farther from the eye than `reach`; keeping a little too much is the safe side.

#include <array>
#include <limits>

#include <glm/glm.hpp>

struct ViewVolume {
  // (normal, offset): a point p is inside where dot(normal, p) + offset >= 0. All zero: the
  // whole world is inside.
  std::array<glm::vec4, 6> planes{};
  glm::vec3 eye{0.0f};
  float reach = std::numeric_limits<float>::max();  // metres from the eye

  // The volume clip space bounds for `viewProjection` (z from -1 to 1).
  static ViewVolume of(const glm::mat4& viewProjection);

  bool holdsBox(glm::vec3 lo, glm::vec3 hi) const;
  bool holdsSphere(glm::vec3 center, float radius) const;
};

// The world box of the box `lo`..`hi` in the frame `m`.
void worldBox(const glm::mat4& m, glm::vec3 lo, glm::vec3 hi, glm::vec3& worldLo,
              glm::vec3& worldHi);
