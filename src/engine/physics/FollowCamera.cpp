#include "engine/physics/FollowCamera.hpp"

#include <cmath>

#include "engine/runtime/World.hpp"

namespace {

void orbitTarget(World& world, ObjectId camera, const FollowCameraData& d, const Pose& target,
                 float share, bool& placed) {
  Pose cam = world.worldPose(camera);
  if (!placed) {
    Vec3 ahead = target.rotation * Vec3::forward();
    Vec3 angles = toEulerDegrees(cam.rotation);
    angles.y = toDegrees(std::atan2(ahead.x, ahead.z));
    angles.z = 0.0f;
    cam.rotation = fromEulerDegrees(angles);
    share = 1.0f;
    placed = true;
  }
  Vec3 look = target.position + Vec3::up() * d.lookHeight;
  cam.position = lerp(cam.position, look - (cam.rotation * Vec3::forward()) * d.distance, share);
  world.setWorldPose(camera, cam);
}

}  // namespace

void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds,
                  bool& placed) {
  SceneObject target = d.target;
  if (seconds <= 0.0f || !target.alive()) return;
  Pose t = world.worldPose(target.id());
  float share = d.smoothing > 0.0f ? 1.0f - std::exp(-d.smoothing * seconds) : 1.0f;
  if (d.orbit) {
    orbitTarget(world, camera, d, t, share, placed);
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
