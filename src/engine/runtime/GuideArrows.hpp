#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/SceneObject.hpp"

class World;

// Gives guide arrows their effect, once a frame after the scripts' frame step.
class GuideArrows {
 public:
  // Each active arrow rides above the first active of its carriers, turned about the vertical
  // to face the first active of its targets, its label reading the distance; without either
  // it hides and its label reads "".
  void step(World& world);

 private:
  // The world's layout version the list below was taken at.
  uint64_t seen_ = std::numeric_limits<uint64_t>::max();
  // Objects carrying a guide arrow, in scene order.
  std::vector<ObjectId> arrows_;
  // Per arrow, the objects tagged its `targetTag`, in scene order.
  std::vector<std::vector<ObjectId>> tagged_;
};
