/*
 * Tests copies' world boxes against the frame's lamps and sorts each batch by the result. One
 * running floor passes through both the solid and the see-through batches and goes to the list at
 * the end.
 */
#include "engine/render/LampReach.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/ViewVolume.hpp"

bool lampReachesBox(const SpotLight& lamp, glm::vec3 lo, glm::vec3 hi) {
  glm::vec3 nearest = glm::clamp(lamp.position, lo, hi);
  if (glm::distance(nearest, lamp.position) >= lamp.range) return false;
  glm::vec3 middle = (lo + hi) * 0.5f;
  float radius = 0.5f * glm::length(hi - lo);
  glm::vec3 to = middle - lamp.position;
  float distance = glm::length(to);
  // With the lamp inside the sphere, no direction can be ruled out, and the asin below would get a
  // ratio above 1.
  if (distance <= radius) return true;
  float aim = glm::length(lamp.direction);
  if (aim <= 0.0f) return true;
  float off = std::acos(std::clamp(glm::dot(to / distance, lamp.direction / aim), -1.0f, 1.0f));
  float cone = std::acos(std::clamp(lamp.cosOuter, -1.0f, 1.0f));
  // At distance 10, a radius of 5 spans 30 degrees, so a 20 degree cone reaches middles up to 50
  // degrees off its axis.
  return off <= cone + std::asin(radius / distance);
}

namespace {

// Whether any lamp reaches the copy; if one does, the copy's lowest point lowers `floor`.
bool anyLampReaches(const std::vector<SpotLight>& lamps, const DrawMesh& mesh,
                    const DrawInstance& copy, float& floor) {
  glm::vec3 lo;
  glm::vec3 hi;
  worldBox(copy.model, mesh.lo, mesh.hi, lo, hi);
  bool reached = std::any_of(lamps.begin(), lamps.end(),
                             [&](const SpotLight& l) { return lampReachesBox(l, lo, hi); });
  if (reached) floor = std::min(floor, lo.y);
  return reached;
}

}  // namespace

void splitByLampReach(DrawList& list) {
  const std::vector<SpotLight>& lamps = list.lights();
  // Stays infinite when no lamp reaches anything.
  float floor = std::numeric_limits<float>::infinity();
  for (DrawBatch& b : list.solid()) {
    auto lit = std::stable_partition(
        b.instances.begin(), b.instances.end(),
        [&](const DrawInstance& d) { return !anyLampReaches(lamps, *b.mesh, d, floor); });
    b.lampFree = static_cast<size_t>(lit - b.instances.begin());
  }
  for (DrawBatch& b : list.seeThrough()) {
    bool lit = false;
    // The call stands left of `||` so that every copy is tested and can lower the floor, even once
    // one is lit.
    for (const DrawInstance& d : b.instances)
      lit = anyLampReaches(lamps, *b.mesh, d, floor) || lit;
    b.lampFree = lit ? 0 : b.instances.size();
  }
  list.setLampFloor(floor);
}
