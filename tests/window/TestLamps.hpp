#pragma once

// Lamps for the tests of where light falls, and where the lit shader adds it up.

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"

// A lamp at `at` aimed along `direction`, its cone `halfAngle` degrees to its edge.
inline SpotLight testLamp(glm::vec3 at, glm::vec3 direction, float halfAngle, float range) {
  SpotLight l;
  l.position = at;
  l.direction = glm::normalize(direction);
  l.cosOuter = std::cos(glm::radians(halfAngle));
  l.cosInner = std::cos(glm::radians(halfAngle * 0.6f));
  l.range = range;
  return l;
}

// Where the lit shader adds a lamp's light: short of its range and inside its cone.
inline bool lampLights(const SpotLight& l, glm::vec3 p) {
  glm::vec3 to = p - l.position;
  float d = glm::length(to);
  if (d >= l.range || d < 1e-4f) return false;
  return glm::dot(to / d, glm::normalize(l.direction)) > l.cosOuter;
}
