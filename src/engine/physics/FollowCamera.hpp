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
// its own pitch, and jumps there. With `recenterAfter` set, once nothing has turned it for that
// long while the target stands still, it swings back behind the target's heading, closing a
// share 1 − e^(−recenter × dt) of the turn each frame: a firefighter who stops and turns to a
// fire has his jet going into the screen, not off its edge. Standing still matters: behind a
// walker the camera would chase a sideways stick round in circles.

#include "engine/kinds/PhysicsData.hpp"

class World;

// What an orbiting camera remembers between frames.
struct OrbitState {
  bool placed = false;     // false until its first placing
  Quat turnedTo;           // the rotation it was left with, to tell a script's turn
  Vec3 targetAt;           // where the target stood last frame
  float untouched = 0.0f;  // seconds since a script last turned it
};

void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds,
                  OrbitState& orbit);
