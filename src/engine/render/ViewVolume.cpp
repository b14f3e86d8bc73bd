#include "engine/render/ViewVolume.hpp"

ViewVolume ViewVolume::of(const glm::mat4& viewProjection) {
  glm::mat4 t = glm::transpose(viewProjection);
  ViewVolume v;
  // -w <= x, y, z <= w, one plane per side.
  for (int axis = 0; axis < 3; ++axis) {
    v.planes[2 * axis] = t[3] + t[axis];
    v.planes[2 * axis + 1] = t[3] - t[axis];
  }
  for (glm::vec4& p : v.planes) {
    float length = glm::length(glm::vec3(p));
    if (length > 0.0f) p /= length;
  }
  return v;
}

bool ViewVolume::holdsBox(glm::vec3 lo, glm::vec3 hi) const {
  for (const glm::vec4& p : planes) {
    // The corner farthest along the plane's normal.
    glm::vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  glm::vec3 nearest = glm::clamp(eye, lo, hi);
  return glm::distance(nearest, eye) <= reach;
}

bool ViewVolume::holdsSphere(glm::vec3 center, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  return glm::distance(center, eye) - radius <= reach;
}

void worldBox(const glm::mat4& m, glm::vec3 lo, glm::vec3 hi, glm::vec3& worldLo,
              glm::vec3& worldHi) {
  // The middle moved, plus the half size turned: each world axis takes the absolute rows.
  glm::vec3 middle(m * glm::vec4((lo + hi) * 0.5f, 1.0f));
  glm::vec3 half = (hi - lo) * 0.5f;
  glm::vec3 extent(0.0f);
  for (int column = 0; column < 3; ++column)
    extent += glm::abs(glm::vec3(m[column])) * half[column];
  worldLo = middle - extent;
  worldHi = middle + extent;
}
