#include "engine/physics/FollowCamera.hpp"

#include <cmath>

#include "engine/runtime/World.hpp"

void followTarget(World& world, ObjectId camera, const FollowCameraData& d, float seconds) {
  SceneObject target = d.target;
  if (seconds <= 0.0f || !target.alive()) return;
  Pose t = world.worldPose(target.id());
  Vec3 forward = t.rotation * Vec3::forward();
  forward.y = 0.0f;
  forward = length(forward) > 1e-6f ? normalize(forward) : Vec3::forward();
  Vec3 wanted = t.position - forward * d.distance + Vec3::up() * d.height;
  float share = d.smoothing > 0.0f ? 1.0f - std::exp(-d.smoothing * seconds) : 1.0f;
  Pose cam = world.worldPose(camera);
  cam.position = lerp(cam.position, wanted, share);
  Vec3 look = t.position + Vec3::up() * d.lookHeight - cam.position;
  if (length(look) > 1e-6f) cam.rotation = lookRotation(look);
  world.setWorldPose(camera, cam);
}
