#pragma once

// The vehicle's follow camera: trails its target from behind and above, looking at it.
//
// Pose maths only, once per frame on scaled time: the wanted position is `distance` behind
// the target along its level forward and `height` above; the camera closes a share
// 1 − e^(−smoothing × dt) of the gap each frame (all of it with smoothing 0), then looks at
// the point `lookHeight` above the target. While time stands still it does not move.

#include "engine/kinds/PhysicsData.hpp"

class World;

void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds);
