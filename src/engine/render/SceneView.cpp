#include "engine/render/SceneView.hpp"

#include <optional>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "platform/Physics.hpp"

namespace {

glm::vec3 toGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}

SceneView viewOf(const World& world, ObjectId id, const CameraData* camera) {
  Pose pose = world.worldPose(id);
  SceneView v{toGlm(pose.position), toGlm(pose.rotation * Vec3::forward()),
              toGlm(pose.rotation * Vec3::up())};
  if (camera != nullptr) {
    v.fieldOfView = camera->fieldOfView;
    v.near = camera->near;
    v.far = camera->far;
  }
  return v;
}

// A follow camera springs towards its place behind the target over its first frames, from
// wherever the scene put it (often inside the truck). Until it is at least halfway out, the
// view is drawn from that place instead, so the first frames never look out of the cab.
SceneView followView(const World& world, ObjectId id, const FollowCameraData& follow,
                     const CameraData* camera) {
  SceneView v = viewOf(world, id, camera);
  if (!follow.target.alive()) return v;
  Pose t = world.worldPose(follow.target.id());
  glm::vec3 target = toGlm(t.position);
  if (glm::length(v.eye - target) >= 0.5f * follow.distance) return v;
  glm::vec3 ahead = toGlm(t.rotation * Vec3::forward());
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0.0f, 0.0f, 1.0f);
  v.eye = target - ahead * follow.distance + glm::vec3(0.0f, follow.height, 0.0f);
  v.forward = glm::normalize(target + glm::vec3(0.0f, follow.lookHeight, 0.0f) - v.eye);
  v.up = glm::vec3(0.0f, 1.0f, 0.0f);
  return v;
}

}  // namespace

SceneView chooseView(const World& world, const std::vector<SceneObject>& objects) {
  std::optional<SceneView> camera;
  std::optional<SceneView> truck;
  for (const SceneObject& o : objects) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    // The follow camera is the one the player drives by.
    if (const FollowCameraData* follow = c->get<FollowCameraData>())
      return followView(world, o.id(), *follow, c->get<CameraData>());
    const CameraData* data = c->get<CameraData>();
    if (data != nullptr && !camera) camera = viewOf(world, o.id(), data);
    if (c->get<VehicleData>() && !truck) {
      Pose p = world.worldPose(o.id());
      glm::vec3 at = toGlm(p.position);
      glm::vec3 ahead = toGlm(p.rotation * Vec3::forward());
      glm::vec3 eye = at - ahead * 12.0f + glm::vec3(0.0f, 5.0f, 0.0f);
      truck = SceneView{eye, glm::normalize(at - eye), glm::vec3(0.0f, 1.0f, 0.0f)};
    }
  }
  if (camera) return *camera;
  if (truck) return *truck;
  glm::vec3 eye(0.0f, 12.0f, -25.0f);
  return SceneView{eye, glm::normalize(-eye), glm::vec3(0.0f, 1.0f, 0.0f)};
}
