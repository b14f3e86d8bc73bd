#include "engine/render/SceneRenderer.hpp"

#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/render/GlProgram.hpp"
#include "platform/Physics.hpp"

namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat3 normalMatrix;
out vec3 worldNormal;
void main() {
  gl_Position = mvp * vec4(position, 1.0);
  worldNormal = normalMatrix * normal;
}
)";

const char* const kFragment = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 color;
uniform vec3 towardsLight;
uniform vec3 lightColor;
out vec4 outColor;
void main() {
  float diffuse = max(dot(normalize(worldNormal), towardsLight), 0.0);
  outColor = vec4(color.rgb * (0.35 + 0.65 * diffuse * lightColor), color.a);
}
)";

constexpr glm::vec4 kColliderColor{0.62f, 0.62f, 0.66f, 1.0f};
constexpr glm::vec4 kTriggerColor{0.25f, 0.90f, 0.45f, 0.30f};
constexpr glm::vec3 kSky{0.42f, 0.60f, 0.82f};

glm::vec3 toGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}
glm::quat toGlm(Quat q) {
  return {q.w, q.x, q.y, q.z};
}

void face(std::vector<float>& out, glm::vec3 n, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  for (glm::vec3 p : {a, b, c})
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A unit cube centred on the origin, one normal per face.
std::vector<float> boxVertices() {
  std::vector<float> v;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f);
      glm::vec3 w(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      face(v, n, c - u - w, c + u - w, c + u + w);
      face(v, n, c - u - w, c + u + w, c - u + w);
    }
  }
  return v;
}

// A sphere of diameter 1 (smooth normals).
std::vector<float> sphereVertices() {
  constexpr int kRings = 12;
  constexpr int kSegments = 24;
  auto at = [](int ring, int seg) {
    float theta = kPi * static_cast<float>(ring) / kRings;
    float phi = 2.0f * kPi * static_cast<float>(seg) / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi));
  };
  std::vector<float> v;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      glm::vec3 p[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      for (int k : {0, 1, 2, 0, 2, 3})
        v.insert(v.end(), {p[k].x * 0.5f, p[k].y * 0.5f, p[k].z * 0.5f, p[k].x, p[k].y, p[k].z});
    }
  }
  return v;
}

// An open cylinder of diameter 1 and height 1 along y.
std::vector<float> cylinderVertices() {
  constexpr int kSegments = 24;
  std::vector<float> v;
  for (int s = 0; s < kSegments; ++s) {
    float a0 = 2.0f * kPi * static_cast<float>(s) / kSegments;
    float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kSegments;
    glm::vec3 n0(std::cos(a0), 0.0f, std::sin(a0));
    glm::vec3 n1(std::cos(a1), 0.0f, std::sin(a1));
    glm::vec3 q[4] = {n0 * 0.5f - glm::vec3(0, 0.5f, 0), n1 * 0.5f - glm::vec3(0, 0.5f, 0),
                      n1 * 0.5f + glm::vec3(0, 0.5f, 0), n0 * 0.5f + glm::vec3(0, 0.5f, 0)};
    glm::vec3 n[4] = {n0, n1, n1, n0};
    for (int k : {0, 1, 2, 0, 2, 3})
      v.insert(v.end(), {q[k].x, q[k].y, q[k].z, n[k].x, n[k].y, n[k].z});
  }
  return v;
}

glm::vec4 colorOr(const std::optional<std::array<float, 4>>& c, glm::vec4 fallback) {
  return c ? glm::vec4((*c)[0], (*c)[1], (*c)[2], (*c)[3]) : fallback;
}

// The object's pose with the scale of every ancestor.
glm::mat4 worldMatrix(const World& world, ObjectId id) {
  Pose pose = world.worldPose(id);
  glm::vec3 scale(1.0f);
  for (ObjectId at = id; at.generation != 0; at = world.parent(at))
    scale *= toGlm(world.localScale(at));
  return glm::translate(glm::mat4(1.0f), toGlm(pose.position)) *
         glm::mat4_cast(toGlm(pose.rotation)) * glm::scale(glm::mat4(1.0f), scale);
}

struct View {
  glm::vec3 eye;
  glm::vec3 forward;
  glm::vec3 up;
  float fieldOfView = 60.0f;
  float near = 0.3f;
  float far = 1000.0f;
};

View viewOf(const World& world, ObjectId id, const CameraData* camera) {
  Pose pose = world.worldPose(id);
  View v{toGlm(pose.position), toGlm(pose.rotation * Vec3::forward()),
         toGlm(pose.rotation * Vec3::up())};
  if (camera != nullptr) {
    v.fieldOfView = camera->fieldOfView;
    v.near = camera->near;
    v.far = camera->far;
  }
  return v;
}

View chooseView(const World& world, const std::vector<SceneObject>& objects) {
  std::optional<View> camera;
  std::optional<View> truck;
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
      truck = View{eye, glm::normalize(at - eye), glm::vec3(0.0f, 1.0f, 0.0f)};
    }
  }
  if (camera) return *camera;
  if (truck) return *truck;
  glm::vec3 eye(0.0f, 12.0f, -25.0f);
  return View{eye, glm::normalize(-eye), glm::vec3(0.0f, 1.0f, 0.0f)};
}

}  // namespace

SceneRenderer::SceneRenderer()
    : program_(std::make_unique<GlProgram>(kVertex, kFragment)),
      box_(upload(boxVertices())),
      sphere_(upload(sphereVertices())),
      cylinder_(upload(cylinderVertices())) {}

SceneRenderer::~SceneRenderer() {
  for (MeshBuffer* m : {&box_, &sphere_, &cylinder_}) {
    glDeleteBuffers(1, &m->vbo);
    glDeleteVertexArrays(1, &m->vao);
  }
}

SceneRenderer::MeshBuffer SceneRenderer::upload(const std::vector<float>& vertices) {
  MeshBuffer m;
  m.count = static_cast<GLsizei>(vertices.size() / 6);
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
  return m;
}

void SceneRenderer::collect(const World& world) {
  solid_.clear();
  seeThrough_.clear();
  for (const SceneObject& o : world.objects()) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    glm::mat4 model = worldMatrix(world, o.id());
    if (const MeshData* mesh = c->get<MeshData>()) {
      glm::vec4 color = colorOr(mesh->color, kColliderColor);
      Item item{mesh->shape == MeshShape::Sphere ? Shape::Sphere : Shape::Box,
                model * glm::scale(glm::mat4(1.0f), toGlm(mesh->size)), color};
      (color.a < 1.0f ? seeThrough_ : solid_).push_back(item);
      continue;
    }
    if (!c->get<ColliderData>()) continue;
    const ColliderData& k = *c->get<ColliderData>();
    glm::vec4 color = k.isTrigger ? kTriggerColor : kColliderColor;
    auto& list = k.isTrigger ? seeThrough_ : solid_;
    glm::mat4 at = model * glm::translate(glm::mat4(1.0f), toGlm(k.center));
    float d = 2.0f * k.radius;
    switch (k.shape) {
      case ColliderShape::Box:
        list.push_back({Shape::Box, at * glm::scale(glm::mat4(1.0f), toGlm(k.size)), color});
        break;
      case ColliderShape::Sphere:
        list.push_back({Shape::Sphere, at * glm::scale(glm::mat4(1.0f), glm::vec3(d)), color});
        break;
      case ColliderShape::Capsule: {
        float middle = std::max(k.height - d, 0.0f);
        list.push_back(
            {Shape::Cylinder, at * glm::scale(glm::mat4(1.0f), glm::vec3(d, middle, d)), color});
        for (float end : {-0.5f * middle, 0.5f * middle})
          list.push_back({Shape::Sphere,
                          at * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, end, 0.0f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(d)),
                          color});
        break;
      }
    }
  }
}

void SceneRenderer::drawItem(const Item& item, const glm::mat4& viewProjection) {
  const MeshBuffer& m = item.shape == Shape::Box      ? box_
                        : item.shape == Shape::Sphere ? sphere_
                                                      : cylinder_;
  glm::mat4 mvp = viewProjection * item.model;
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix4fv(program_->uniform("mvp"), 1, GL_FALSE, glm::value_ptr(mvp));
  glUniformMatrix3fv(program_->uniform("normalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4fv(program_->uniform("color"), 1, glm::value_ptr(item.color));
  glBindVertexArray(m.vao);
  glDrawArrays(GL_TRIANGLES, 0, m.count);
}

void SceneRenderer::draw(const World& world, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<SceneObject> objects = world.objects();
  View view = chooseView(world, objects);
  // The first active light shines along its forward axis; else a sun from behind and above.
  glm::vec3 towardsLight = glm::normalize(glm::vec3(0.4f, 1.0f, -0.6f));
  glm::vec3 lightColor(1.0f);
  for (const SceneObject& o : objects) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    const LightData* light = c != nullptr ? c->get<LightData>() : nullptr;
    if (light == nullptr) continue;
    towardsLight = -toGlm(world.worldPose(o.id()).rotation * Vec3::forward());
    lightColor = glm::vec3(colorOr(light->color, glm::vec4(1.0f))) * light->intensity;
    break;
  }
  collect(world);
  if (solid_.empty() && seeThrough_.empty()) return;

  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(view.fieldOfView), aspect, view.near, view.far);
  glm::mat4 viewMatrix = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
  glm::mat4 viewProjection = projection * viewMatrix;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_->id());
  glUniform3fv(program_->uniform("towardsLight"), 1, glm::value_ptr(towardsLight));
  glUniform3fv(program_->uniform("lightColor"), 1, glm::value_ptr(lightColor));
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Item& item : solid_)
    drawItem(item, viewProjection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Item& item : seeThrough_)
    drawItem(item, viewProjection);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}
