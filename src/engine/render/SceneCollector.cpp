#include "engine/render/SceneCollector.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/kinds/GuideArrowData.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/render/LampReach.hpp"
#include "engine/render/SceneShaders.hpp"
#include "platform/Physics.hpp"
#include "platform/Widgets.hpp"

namespace {

constexpr glm::vec4 kSolidGrey{0.62f, 0.62f, 0.66f, 1.0f};
constexpr glm::vec4 kTriggerColor{0.25f, 0.90f, 0.45f, 0.30f};
// A lit corner glows this colour over its paint.
constexpr glm::vec4 kCornerLit{0.3f, 1.0f, 0.4f, 1.0f};
constexpr float kRoadLift = 0.02f;  // metres
// Height to width and length under which a thing lies flat.
constexpr float kFlat = 0.1f;

// How each kind of lamp lights what is in front of it, and the glow seen round the lamp.
struct LampLook {
  glm::vec3 color;
  float halfAngle;  // degrees, to the cone's edge
  float range;      // metres
  float halo;       // metres across the glow
  glm::vec4 haloColor;
};
const LampLook& lampLook(GpuModel::Lamp::Kind kind) {
  // A beam long enough to see the road ahead at speed; a pool as wide as the road.
  static const LampLook kHeadlight{
      {3.2f, 3.0f, 2.6f}, 22.0f, 26.0f, 0.9f, {1.0f, 0.97f, 0.85f, 0.55f}};
  static const LampLook kStreetLamp{
      {3.6f, 2.9f, 1.8f}, 50.0f, 18.0f, 2.2f, {1.0f, 0.82f, 0.5f, 0.35f}};
  return kind == GpuModel::Lamp::Headlight ? kHeadlight : kStreetLamp;
}

glm::vec3 toGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}
glm::quat toGlm(Quat q) {
  return {q.w, q.x, q.y, q.z};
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

glm::mat4 scaled(const glm::mat4& m, glm::vec3 s) {
  return m * glm::scale(glm::mat4(1.0f), s);
}

// The world box around a box of `size` centred at `center` in the frame `m`.
void boxBounds(const glm::mat4& m, glm::vec3 center, glm::vec3 size, glm::vec3& lo, glm::vec3& hi) {
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = -lo;
  for (int k = 0; k < 8; ++k) {
    glm::vec3 corner =
        center +
        0.5f * size * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
    glm::vec3 p(m * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

}  // namespace

glm::vec2 lightBarFlash(double time, bool flashing) {
  if (!flashing) return {1.0f, 1.0f};
  // One flash of each half per period, the halves in turn.
  double phase = std::fmod(time * kFlashesPerSecond, 1.0);
  return phase < 0.5 ? glm::vec2(1.0f, 0.08f) : glm::vec2(0.08f, 1.0f);
}

SceneCollector::SceneCollector(ModelCache& models) : models_(models) {
  ShapeGeometry b = unitBox();
  ShapeGeometry s = unitSphere();
  ShapeGeometry c = unitCylinder();
  box_ = DrawMesh(b.vertices, b.indices);
  sphere_ = DrawMesh(s.vertices, s.indices);
  cylinder_ = DrawMesh(c.vertices, c.indices);
}

void SceneCollector::collect(const World& world, const std::vector<SceneObject>& objects,
                             const CollectOptions& options, DrawList& out) {
  out.clear();
  time_ = world.clock().now();
  view_ = options.view;
  shadow_ = options.shadow;
  vehicles_.clear();
  for (const SceneObject& o : objects) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr || !c->get<VehicleData>() || !c->get<ColliderData>()) continue;
    const ColliderData& k = *c->get<ColliderData>();
    Box b;
    boxBounds(worldMatrix(world, o.id()), toGlm(k.center), toGlm(k.size), b.min, b.max);
    vehicles_.push_back(b);
  }
  uint32_t salt = 0;
  for (const SceneObject& o : objects) {
    ++salt;
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    glm::mat4 at = worldMatrix(world, o.id());
    addParticles(world, o.id(), at, salt, out);
    if (const RoadData* road = c->get<RoadData>()) addRoad(world, o.id(), *road, options, out);
    if (const GuideArrowData* arrow = c->get<GuideArrowData>()) {
      // Without a carrier or a goal nothing of the arrow shows.
      if (!arrow->shown) continue;
      if (const GpuModel* model = models_.get(arrow->model)) {
        addSolid(model->whole, {at, glm::vec4(1.0f), {options.glow, 1.0f, 1.0f, kGlowSelfLit}},
                 out);
        continue;
      }
    }
    if (const ModelData* m = c->get<ModelData>()) {
      if (const GpuModel* model = models_.get(m->file, m->node)) {
        glm::mat4 fit = glm::translate(at, toGlm(m->offset)) *
                        glm::mat4_cast(glm::angleAxis(glm::radians(m->yaw), glm::vec3(0, 1, 0))) *
                        glm::scale(glm::mat4(1.0f), toGlm(m->scale));
        addModel(world, o.id(), *model, fit, colorOr(m->tint, glm::vec4(1.0f)), options, out);
        continue;
      }
    }
    const ParticleLookData* look = c->get<ParticleLookData>();
    // Flames are the fire's shape: its box would hide them.
    if (look != nullptr && look->look == ParticleStyle::Fire && !c->get<ParticleEmitterData>())
      continue;
    if (const MeshData* mesh = c->get<MeshData>()) {
      glm::vec4 color = colorOr(mesh->color, kSolidGrey);
      const DrawMesh& shape = mesh->shape == MeshShape::Sphere ? sphere_ : box_;
      DrawInstance d{scaled(at, toGlm(mesh->size)), color, {options.glow, 1, 1, 0}};
      if (color.a < 1.0f)
        addSeeThrough(shape, d, out);
      else
        addSolid(shape, d, out);
      continue;
    }
    addColliders(world, o.id(), at, options.showTriggers, out);
  }
  keepVisibleLights(out);
  keepVisibleSprites(out);
  out.sortSolidNearestFirst(view_.eye);
  splitByLampReach(out);
}

// Something flat (a tenth as high as it is wide and long, or less) can only shade a rim beside
// it as thin as it is high: it casts nothing, and it is drawn after what stands up.
// A copy whose scale mirrors it turns its faces inside out, so it is drawn from both sides.
void SceneCollector::addSolid(const DrawMesh& mesh, const DrawInstance& instance, DrawList& out,
                              bool open) const {
  glm::vec3 lo;
  glm::vec3 hi;
  worldBox(instance.model, mesh.lo, mesh.hi, lo, hi);
  glm::vec3 size = hi - lo;
  BatchKind kind;
  kind.flat = size.y <= kFlat * std::min(size.x, size.z);
  kind.twoSided = open || glm::determinant(glm::mat3(instance.model)) < 0.0f;
  if (view_.holdsBox(lo, hi)) out.addSolid(mesh, instance, kind);
  if (!kind.flat && shadow_ && shadow_->holdsBox(lo, hi))
    out.addCaster(mesh, instance, {false, kind.twoSided});
}

void SceneCollector::addSeeThrough(const DrawMesh& mesh, const DrawInstance& instance,
                                   DrawList& out) const {
  glm::vec3 lo;
  glm::vec3 hi;
  worldBox(instance.model, mesh.lo, mesh.hi, lo, hi);
  if (view_.holdsBox(lo, hi)) out.addSeeThrough(mesh, instance);
}

// A lamp lights nothing past its range, so one whose reach misses the view is skipped
// wherever it stands; of the rest the nearest light the frame. A lamp whose own model is out
// of view can still light the road in it.
void SceneCollector::keepVisibleLights(DrawList& out) const {
  std::vector<SpotLight>& lights = out.lights();
  std::erase_if(lights,
                [&](const SpotLight& l) { return !view_.holdsSphere(l.position, l.range); });
  auto nearer = [&](const SpotLight& a, const SpotLight& b) {
    return glm::distance(a.position, view_.eye) < glm::distance(b.position, view_.eye);
  };
  size_t count = std::min(lights.size(), static_cast<size_t>(kMaxSpotLights));
  std::partial_sort(lights.begin(), lights.begin() + static_cast<std::ptrdiff_t>(count),
                    lights.end(), nearer);
  lights.resize(count);
}

void SceneCollector::keepVisibleSprites(DrawList& out) const {
  // A sprite turns to face the eye: its corners stay within √½ of its size of its middle.
  std::erase_if(out.sprites(), [&](const ParticleSprite& s) {
    return !view_.holdsSphere(glm::vec3(s.positionSize), 0.71f * s.positionSize.w);
  });
}

void SceneCollector::addModel(const World& world, ObjectId id, const GpuModel& model,
                              const glm::mat4& at, const glm::vec4& tint,
                              const CollectOptions& options, DrawList& out) {
  DrawInstance base{at, tint, {options.glow, 1.0f, 1.0f, 0.0f}};
  bool posed = false;
  if (!model.wheels.empty()) addWheels(world, id, model, at, base, out, posed);
  addSolid(posed ? model.body : model.whole, base, out);
  if (options.lampsLit) addLamps(model, at, out);
  if (!model.lightBar.empty()) {
    glm::vec2 flash = lightBarFlash(time_, options.flashing);
    DrawInstance bar = base;
    bar.glow = {options.glow * 2.0f, flash.x, flash.y, kGlowFlashing};
    addSolid(model.lightBar, bar, out);
  }
  for (const GpuModel::Corner& corner : model.corners) {
    DrawInstance paint = base;
    if (cornerHeld(world, id, glm::vec3(at * glm::vec4(corner.at, 1.0f)))) paint.tint = kCornerLit;
    addSolid(corner.mesh, paint, out);
  }
}

void SceneCollector::addLamps(const GpuModel& model, const glm::mat4& at, DrawList& out) {
  for (const GpuModel::Lamp& lamp : model.lamps) {
    const LampLook& look = lampLook(lamp.kind);
    SpotLight light;
    light.position = glm::vec3(at * glm::vec4(lamp.at, 1.0f));
    light.direction = glm::normalize(glm::vec3(at * glm::vec4(lamp.direction, 0.0f)));
    light.color = look.color;
    light.cosOuter = std::cos(glm::radians(look.halfAngle));
    light.cosInner = std::cos(glm::radians(look.halfAngle * 0.6f));
    light.range = look.range;
    out.lights().push_back(light);
    // The glow sits just out of the lamp, where the housing cannot hide it.
    out.sprites().push_back(
        {glm::vec4(light.position + light.direction * 0.15f, look.halo), look.haloColor});
  }
}

// Each wheel node keeps its place on the model and takes the turn and steer of its physics
// wheel relative to the chassis. Wheels the physics does not have stay at rest.
void SceneCollector::addWheels(const World& world, ObjectId id, const GpuModel& model,
                               const glm::mat4& at, const DrawInstance& base, DrawList& out,
                               bool& posed) {
  struct Physical {
    ObjectId id;
    glm::vec3 local;
  };
  std::vector<Physical> physical;
  for (int i = 0; i < world.childCount(id); ++i) {
    ObjectId child = world.child(id, i);
    const ObjectComponents* c = world.componentsOf(child);
    if (c != nullptr && c->get<WheelData>())
      physical.push_back({child, toGlm(world.localPose(child).position)});
  }
  if (physical.empty()) return;
  posed = true;
  glm::quat chassis = toGlm(world.worldPose(id).rotation);
  for (const GpuModel::Wheel& w : model.wheels) {
    glm::vec3 hub(w.rest[3]);
    // The physics wheel on the same side nearest front to back, in proportion to length.
    float bestGap = std::numeric_limits<float>::max();
    const Physical* match = nullptr;
    for (const Physical& p : physical) {
      if ((p.local.x < 0.0f) != (hub.x < 0.0f)) continue;
      float gap = std::abs(p.local.z / std::max(model.bounds.size().z, 1.0f) -
                           hub.z / std::max(model.bounds.size().z, 1.0f));
      if (gap < bestGap) {
        bestGap = gap;
        match = &p;
      }
    }
    glm::mat4 turn(1.0f);
    if (match != nullptr) {
      glm::quat wheel = toGlm(world.worldPose(match->id).rotation);
      turn = glm::mat4_cast(glm::inverse(chassis) * wheel);
    }
    DrawInstance d = base;
    d.model = at * w.rest * turn;
    addSolid(w.mesh, d, out);
  }
}

bool SceneCollector::cornerHeld(const World& world, ObjectId id, glm::vec3 corner) const {
  float nearest = std::numeric_limits<float>::max();
  Box trigger{};
  bool found = false;
  // The corner volumes are the object's children, or else its siblings (a bay's marking).
  ObjectId holder = world.childCount(id) > 0 ? id : world.parent(id);
  if (holder.generation == 0) return false;
  for (int i = 0; i < world.childCount(holder); ++i) {
    ObjectId child = world.child(holder, i);
    if (!world.activeInHierarchy(child)) continue;
    const ObjectComponents* c = world.componentsOf(child);
    const ColliderData* k = c != nullptr ? c->get<ColliderData>() : nullptr;
    if (k == nullptr || !k->isTrigger) continue;
    Box b;
    boxBounds(worldMatrix(world, child), toGlm(k->center), toGlm(k->size), b.min, b.max);
    glm::vec3 middle = (b.min + b.max) * 0.5f;
    float d = glm::length(glm::vec2(middle.x - corner.x, middle.z - corner.z));
    if (d < nearest) {
      nearest = d;
      trigger = b;
      found = true;
    }
  }
  if (!found) return false;
  return std::any_of(vehicles_.begin(), vehicles_.end(), [&](const Box& v) {
    return glm::all(glm::lessThanEqual(v.min, trigger.max)) &&
           glm::all(glm::lessThanEqual(trigger.min, v.max));
  });
}

// Each leg runs half a road's width past both its ends, so legs meet at corners; pieces are
// stretched along the leg to fit it with whole pieces.
void SceneCollector::addRoad(const World& world, ObjectId id, const RoadData& road,
                             const CollectOptions& options, DrawList& out) {
  const GpuModel* piece = models_.get(road.file);
  if (piece == nullptr) return;
  Vec3 size = piece->bounds.size();
  if (size.z <= 0.0f || size.y <= 0.0f) return;
  std::vector<glm::vec3> points{toGlm(world.worldPose(id).position)};
  for (int i = 0; i < world.childCount(id); ++i)
    points.push_back(toGlm(world.worldPose(world.child(id, i)).position));
  for (size_t i = 1; i < points.size(); ++i) {
    glm::vec3 a(points[i - 1].x, 0.0f, points[i - 1].z);
    glm::vec3 b(points[i].x, 0.0f, points[i].z);
    float length = glm::length(b - a);
    if (length < 1e-3f) continue;
    glm::vec3 dir = (b - a) / length;
    a -= dir * (0.5f * size.x);
    length += size.x;
    int pieces = std::max(1, static_cast<int>(std::lround(length / size.z)));
    float stretch = length / (static_cast<float>(pieces) * size.z);
    float yaw = std::atan2(dir.x, dir.z);
    for (int k = 0; k < pieces; ++k) {
      // Lifted off the ground it lies on, whose top would fight its surface for depth.
      glm::vec3 middle = a + dir * ((static_cast<float>(k) + 0.5f) * length / pieces) +
                         glm::vec3(0.0f, kRoadLift, 0.0f);
      glm::mat4 m = glm::translate(glm::mat4(1.0f), middle) *
                    glm::mat4_cast(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f))) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, road.height / size.y, stretch));
      addSolid(piece->whole, {m, glm::vec4(1.0f), {options.glow, 1.0f, 1.0f, 0.0f}}, out);
    }
  }
}

void SceneCollector::addColliders(const World& world, ObjectId id, const glm::mat4& model,
                                  bool showTriggers, DrawList& out) {
  const ObjectComponents* c = world.componentsOf(id);
  const ColliderData* k = c->get<ColliderData>();
  if (k == nullptr || (k->isTrigger && !showTriggers)) return;
  DrawInstance d{{}, k->isTrigger ? kTriggerColor : kSolidGrey, {1.0f, 1.0f, 1.0f, 0.0f}};
  auto add = [&](const DrawMesh& mesh, const glm::mat4& m) {
    d.model = m;
    if (k->isTrigger)
      addSeeThrough(mesh, d, out);
    else
      addSolid(mesh, d, out, &mesh == &cylinder_);
  };
  glm::mat4 at = glm::translate(model, toGlm(k->center));
  float diameter = 2.0f * k->radius;
  switch (k->shape) {
    case ColliderShape::Box:
      add(box_, scaled(at, toGlm(k->size)));
      break;
    case ColliderShape::Sphere:
      add(sphere_, scaled(at, glm::vec3(diameter)));
      break;
    case ColliderShape::Capsule: {
      float middle = std::max(k->height - diameter, 0.0f);
      add(cylinder_, scaled(at, glm::vec3(diameter, middle, diameter)));
      for (float end : {-0.5f * middle, 0.5f * middle})
        add(sphere_, scaled(glm::translate(at, glm::vec3(0.0f, end, 0.0f)), glm::vec3(diameter)));
      break;
    }
  }
}

void SceneCollector::addParticles(const World& world, ObjectId id, const glm::mat4& at,
                                  uint32_t salt, DrawList& out) {
  const ObjectComponents* c = world.componentsOf(id);
  const ParticleEmitterData* emitter = c->get<ParticleEmitterData>();
  const ParticleLookData* look = c->get<ParticleLookData>();
  if (emitter == nullptr && look == nullptr) return;
  EmitterPose pose;
  pose.position = glm::vec3(at[3]);
  pose.rotation = glm::mat3_cast(toGlm(world.worldPose(id).rotation));
  pose.salt = salt;
  if (look != nullptr && look->sizeFrom.alive()) {
    const auto* gauge = static_cast<const ImageData*>(
        world.component(look->sizeFrom.id(), componentType<ImageData>()));
    if (gauge != nullptr) pose.strength = std::clamp(gauge->fillAmount, 0.0f, 1.0f);
  }
  if (const MeshData* mesh = c->get<MeshData>())
    pose.extent = toGlm(mesh->size);
  else if (const ColliderData* k = c->get<ColliderData>(); k && k->shape == ColliderShape::Box)
    pose.extent = toGlm(k->size);
  if (emitter != nullptr) {
    // Without a look an emitter sprays water, the game's one emitter.
    emitParticles(*emitter, look != nullptr ? *look : ParticleLookData{}, pose, time_,
                  out.sprites());
  } else {
    emitLook(*look, pose, time_, out.sprites());
  }
}
