#pragma once

// The vehicle's follow camera: trails its target from behind and above, looking at it.
//
// Pose maths only, once per frame on scaled time: the wanted position is `distance` behind
// the target along its level forward and `height` above; the camera closes a share
// 1 − e^(−smoothing × dt) of the gap each frame (all of it with smoothing 0), then looks at
// the point `lookHeight` above the target. While time stands still it does not move.
//
// An orbiting camera keeps the rotation its scripts give it: it sits `distance` back along its
// own view from the point `lookHeight` above the target, so it circles that point as it turns
// and always faces it. The first time it is placed it turns to the target's heading, keeping
// its own pitch, and jumps there.

#include "engine/kinds/PhysicsData.hpp"

class World;

// `placed` is the orbiting camera's own: false until its first placing.
void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds,
                  bool& placed);
