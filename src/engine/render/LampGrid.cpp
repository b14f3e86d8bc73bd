#include "engine/render/LampGrid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Math.hpp"

namespace {

// What one lamp can light, seen from above.
struct Footprint {
  glm::vec2 apex{0.0f};
  float radius = 0.0f;  // metres from the apex
  bool wedge = false;   // else the whole disc
  glm::vec2 axis{0.0f, 1.0f};
  float halfAngle = 0.0f;  // radians, of the wedge
};

Footprint footprintOf(const SpotLight& l, float floor) {
  Footprint f;
  f.apex = {l.position.x, l.position.z};
  float cone = std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f));
  glm::vec3 d = glm::length(l.direction) > 0.0f ? glm::normalize(l.direction) : glm::vec3(0, -1, 0);
  float tilt = std::acos(std::clamp(std::abs(d.y), 0.0f, 1.0f));  // off the vertical
  float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  // Of a cone aimed down, the light that goes out furthest is along its shallowest edge, which
  // meets the floor `drop` below the lamp.
  float drop = std::max(l.position.y - floor, 0.0f);
  if (cone >= tilt || horizontal <= 0.0f) {
    float edge = std::min(cone + tilt, 0.5f * kPi);  // off the vertical
    f.radius = l.range * std::sin(edge);
    if (d.y < 0.0f && edge < 0.5f * kPi) f.radius = std::min(f.radius, drop * std::tan(edge));
    return f;
  }
  f.radius = l.range;
  float below = 0.5f * kPi - tilt - cone;  // the shallowest edge under the horizontal
  if (d.y < 0.0f && below > 0.0f) f.radius = std::min(f.radius, drop / std::tan(below));
  f.wedge = true;
  f.axis = glm::vec2(d.x, d.z) / horizontal;
  f.halfAngle = std::asin(std::min(1.0f, std::sin(cone) / horizontal));
  return f;
}

// Whether the circle of `r` round `c` meets the footprint.
bool meets(const Footprint& f, glm::vec2 c, float r) {
  glm::vec2 to = c - f.apex;
  float distance = glm::length(to);
  if (distance > f.radius + r) return false;
  if (!f.wedge || distance <= r) return true;
  float off = std::acos(std::clamp(glm::dot(to / distance, f.axis), -1.0f, 1.0f));
  return off <= f.halfAngle + std::asin(r / distance);
}

}  // namespace

void LampGrid::build(const std::vector<SpotLight>& lights, float floor) {
  constexpr int n = kLampGridCells;
  cells_.assign(static_cast<size_t>(n) * n, {kNoLamp, kNoLamp, kNoLamp, kNoLamp});
  origin_ = glm::vec2(0.0f);
  cellsPerMetre_ = 1.0f;
  size_t count = std::min(lights.size(), static_cast<size_t>(kNoLamp));
  if (count == 0) return;

  std::vector<Footprint> prints;
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(-std::numeric_limits<float>::max());
  for (size_t i = 0; i < count; ++i) {
    prints.push_back(footprintOf(lights[i], floor));
    lo = glm::min(lo, prints.back().apex - prints.back().radius);
    hi = glm::max(hi, prints.back().apex + prints.back().radius);
  }
  // Square cells over the lamps' reach, with one empty cell round it.
  float side = std::max({hi.x - lo.x, hi.y - lo.y, 1e-2f});
  float cell = side / static_cast<float>(n - 2);
  origin_ = (lo + hi) * 0.5f - glm::vec2(0.5f * n * cell);
  cellsPerMetre_ = 1.0f / cell;
  float circle = cell * 0.70711f;

  // Each cell's lamps, nearest its middle first.
  std::vector<float> nearness(cells_.size() * kLampsPerCell, std::numeric_limits<float>::max());
  for (size_t i = 0; i < count; ++i) {
    const Footprint& f = prints[i];
    glm::ivec2 first = glm::clamp(glm::ivec2(glm::floor((f.apex - f.radius - origin_) / cell)),
                                  glm::ivec2(1), glm::ivec2(n - 2));
    glm::ivec2 last = glm::clamp(glm::ivec2(glm::floor((f.apex + f.radius - origin_) / cell)),
                                 glm::ivec2(1), glm::ivec2(n - 2));
    for (int z = first.y; z <= last.y; ++z)
      for (int x = first.x; x <= last.x; ++x) {
        glm::vec2 middle = origin_ + (glm::vec2(x, z) + 0.5f) * cell;
        if (!meets(f, middle, circle)) continue;
        size_t at = static_cast<size_t>(z) * n + x;
        float d = glm::distance(middle, f.apex);
        std::uint8_t lamp = static_cast<std::uint8_t>(i);
        float* near = &nearness[at * kLampsPerCell];
        for (int k = 0; k < kLampsPerCell; ++k) {
          if (d >= near[k]) continue;
          std::swap(d, near[k]);
          std::swap(lamp, cells_[at][k]);
        }
      }
  }
}

std::vector<int> LampGrid::lampsAt(glm::vec2 xz) const {
  std::vector<int> lamps;
  if (cells_.empty()) return lamps;
  glm::ivec2 c(glm::floor((xz - origin_) * cellsPerMetre_));
  if (c.x < 0 || c.y < 0 || c.x >= kLampGridCells || c.y >= kLampGridCells) return lamps;
  for (std::uint8_t lamp : cells_[static_cast<size_t>(c.y) * kLampGridCells + c.x])
    if (lamp != kNoLamp) lamps.push_back(lamp);
  return lamps;
}
