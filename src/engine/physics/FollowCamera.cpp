#include "engine/physics/FollowCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/World.hpp"

namespace {

// Below this a script's turn is only the round trip through Euler angles of a zero turn.
constexpr float kTurnedDegrees = 0.01f;
// A target slower than this stands still, metres a second.
constexpr float kStillSpeed = 0.2f;

// The angle between two rotations, degrees, from the sine of the half turn between them: exact
// for the small turns a look-around makes in a frame, where an arc cosine of their dot product
// cannot tell a hundredth of a degree from none.
float turnBetween(Quat a, Quat b) {
  Quat d = inverse(a) * b;
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return toDegrees(2.0f * std::asin(std::min(s, 1.0f)));
}

// The yaw `from` turned towards `to` by `share` of the way round the shorter side, degrees.
float easeYaw(float from, float to, float share) {
  float gap = std::remainder(to - from, 360.0f);
  return from + gap * share;
}

void orbitTarget(World& world, ObjectId camera, const FollowCameraData& d, const Pose& target,
                 float seconds, float share, OrbitState& orbit) {
  Pose cam = world.worldPose(camera);
  Vec3 ahead = target.rotation * Vec3::forward();
  float heading = toDegrees(std::atan2(ahead.x, ahead.z));
  if (!orbit.placed) {
    Vec3 angles = toEulerDegrees(cam.rotation);
    angles.y = heading;
    angles.z = 0.0f;
    cam.rotation = fromEulerDegrees(angles);
    share = 1.0f;
    orbit.placed = true;
  } else if (d.recenterAfter > 0.0f) {
    bool turned = turnBetween(orbit.turnedTo, cam.rotation) > kTurnedDegrees;
    bool still = distance(target.position, orbit.targetAt) <= kStillSpeed * seconds;
    orbit.untouched = turned ? 0.0f : orbit.untouched + seconds;
    if (still && orbit.untouched >= d.recenterAfter) {
      Vec3 angles = toEulerDegrees(cam.rotation);
      angles.y = easeYaw(angles.y, heading, 1.0f - std::exp(-d.recenter * seconds));
      angles.z = 0.0f;
      cam.rotation = fromEulerDegrees(angles);
    }
  }
  Vec3 look = target.position + Vec3::up() * d.lookHeight;
  cam.position = lerp(cam.position, look - (cam.rotation * Vec3::forward()) * d.distance, share);
  world.setWorldPose(camera, cam);
  // Read back as the world keeps it, so an untouched camera compares equal next frame.
  orbit.turnedTo = world.worldPose(camera).rotation;
  orbit.targetAt = target.position;
}

}  // namespace

void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds,
                  OrbitState& orbit) {
  SceneObject target = d.target;
  if (seconds <= 0.0f || !target.alive()) return;
  Pose t = world.worldPose(target.id());
  float share = d.smoothing > 0.0f ? 1.0f - std::exp(-d.smoothing * seconds) : 1.0f;
  if (d.orbit) {
    orbitTarget(world, camera, d, t, seconds, share, orbit);
    return;
  }
  Vec3 forward = t.rotation * Vec3::forward();
  forward.y = 0.0f;
  forward = length(forward) > 1e-6f ? normalize(forward) : Vec3::forward();
  Vec3 wanted = t.position - forward * d.distance + Vec3::up() * d.height;
  Pose cam = world.worldPose(camera);
  cam.position = lerp(cam.position, wanted, share);
  Vec3 look = t.position + Vec3::up() * d.lookHeight - cam.position;
  if (length(look) > 1e-6f) cam.rotation = lookRotation(look);
  world.setWorldPose(camera, cam);
}
