#pragma once

// Which of a frame's lamps can light each patch of the ground and whatever stands on it, so a
// pixel adds up only those few instead of every lamp of the frame.
//
// Must: list, for every cell of a square grid seen from above, each lamp whose light can fall
// anywhere over or under that cell, up to kLampsPerCell of them; list nothing for a point
// outside the grid.
//
// Assumes: a lamp lights nothing outside its cone or past its range (`SpotLight`), and nothing
// lower than the floor it is given.
//
// Algorithm: the grid spans what the lamps can reach on the ground, with a ring of empty cells
// round it, so a pixel clamped to the edge finds no lamp. Seen from above, a lamp's light lies
// within a disc of its range round it; a cone whose axis tilts φ off the horizontal and that
// holds no vertical direction lies within a wedge of half-angle asin(sin θ / cos φ) about its
// axis, and one that does within a disc of range · sin(θ + its tilt from the vertical). A cone
// aimed below the horizontal reaches no further out than where its shallowest edge meets the
// floor: a street lamp's disc over the lowest thing it lights is about half its range across.
// A cell takes a lamp when the circle round the cell meets that shape; of more lamps than fit,
// it keeps the nearest to its middle.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"

inline constexpr int kLampGridCells = 64;  // along each side
inline constexpr int kLampsPerCell = 4;
inline constexpr std::uint8_t kNoLamp = 255;

class LampGrid {
 public:
  // The lamps are the frame's, by their index in `lights`; nothing they light lies below
  // `floor` (a height in metres).
  void build(const std::vector<SpotLight>& lights,
             float floor = -std::numeric_limits<float>::infinity());

  // The lamp indices of the cell over `xz` (x, z), none outside the grid.
  std::vector<int> lampsAt(glm::vec2 xz) const;

  // Where cell (0, 0) starts on x and z, and the cells a metre.
  glm::vec2 origin() const { return origin_; }
  float cellsPerMetre() const { return cellsPerMetre_; }
  // Four lamp indices a cell, kNoLamp after the last; rows along x, one row a step in z.
  const std::vector<std::array<std::uint8_t, 4>>& cells() const { return cells_; }

 private:
  glm::vec2 origin_{0.0f};
  float cellsPerMetre_ = 1.0f;
  std::vector<std::array<std::uint8_t, 4>> cells_;
};
