#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"

class World;

// The pose a clip gives at a normalised time (0..1), taking `current` for the channels the
// clip leaves alone.
Pose sampleClip(const Clip& clip, float normalizedTime, Pose current);

// Gives clip players their effect, once a frame.
class ClipAnimator {
 public:
  // Advances every playing clip of the active objects by `deltaTime` scaled seconds times its
  // speed and poses its object there.
  void step(World& world, float deltaTime);

 private:
  // The world's layout version the list below was taken at.
  uint64_t seen_ = std::numeric_limits<uint64_t>::max();
  // Objects carrying a clip player, in scene order.
  std::vector<ObjectId> players_;
};
