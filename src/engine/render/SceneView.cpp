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

}  // namespace

SceneView chooseView(const World& world, const std::vector<SceneObject>& objects) {
  std::optional<SceneView> camera;
  std::optional<SceneView> truck;
  for (const SceneObject& o : objects) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    // The follow camera is the one the player drives by.
    if (c->get<FollowCameraData>()) return viewOf(world, o.id(), c->get<CameraData>());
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
