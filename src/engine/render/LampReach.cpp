#include "engine/render/LampReach.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/ViewVolume.hpp"

bool lampReachesBox(const SpotLight& lamp, glm::vec3 lo, glm::vec3 hi) {
  glm::vec3 nearest = glm::clamp(lamp.position, lo, hi);
  if (glm::distance(nearest, lamp.position) >= lamp.range) return false;
  glm::vec3 middle = (lo + hi) * 0.5f;
  float radius = 0.5f * glm::length(hi - lo);
  glm::vec3 to = middle - lamp.position;
  float distance = glm::length(to);
  if (distance <= radius) return true;
  float aim = glm::length(lamp.direction);
  if (aim <= 0.0f) return true;
  float off = std::acos(std::clamp(glm::dot(to / distance, lamp.direction / aim), -1.0f, 1.0f));
  float cone = std::acos(std::clamp(lamp.cosOuter, -1.0f, 1.0f));
  return off <= cone + std::asin(radius / distance);
}

namespace {

bool anyLampReaches(const std::vector<SpotLight>& lamps, const DrawMesh& mesh,
                    const DrawInstance& copy) {
  glm::vec3 lo;
  glm::vec3 hi;
  worldBox(copy.model, mesh.lo, mesh.hi, lo, hi);
  return std::any_of(lamps.begin(), lamps.end(),
                     [&](const SpotLight& l) { return lampReachesBox(l, lo, hi); });
}

}  // namespace

void splitByLampReach(DrawList& list) {
  const std::vector<SpotLight>& lamps = list.lights();
  for (DrawBatch& b : list.solid()) {
    auto lit = std::stable_partition(
        b.instances.begin(), b.instances.end(),
        [&](const DrawInstance& d) { return !anyLampReaches(lamps, *b.mesh, d); });
    b.lampFree = static_cast<size_t>(lit - b.instances.begin());
  }
  for (DrawBatch& b : list.seeThrough()) {
    bool lit = std::any_of(b.instances.begin(), b.instances.end(), [&](const DrawInstance& d) {
      return anyLampReaches(lamps, *b.mesh, d);
    });
    b.lampFree = lit ? 0 : b.instances.size();
  }
}
