#pragma once

// Turns the world's objects into a frame's draw list.
//
// Must: draw each active object once: a guide arrow's model, self-lit, while the arrow shows
// (nothing while it hides); its `Model` if the file reads, else its `Mesh`, else
// its colliders (triggers only while they are shown, see-through); pose a vehicle model's
// wheels as its physics wheels turn and steer; flash light bars; light a bay's painted
// corner while a vehicle stands in the trigger beside it; emit the particles of emitters and
// looks; lay roads along their points; after dark, cast the light of headlights and street
// lamps and put a glow round each. Skip what the pass cannot show: a part whose box lies
// outside the view or past where the fog is full is not drawn, and one outside the sun's
// square casts no shadow; of the lamps, only the nearest that can light the view do. Change
// nothing in the world.
//
// Assumes: a wheel node and a physics wheel are the same wheel when they are on the same
// side and in the same place front to back; a corner node belongs to the nearest trigger
// child of its object.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/kinds/RenderData.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/GpuModel.hpp"
#include "engine/render/UnitShapes.hpp"
#include "engine/render/ViewVolume.hpp"
#include "engine/runtime/World.hpp"

struct CollectOptions {
  bool showTriggers = false;
  bool flashing = true;   // off: light bars shine steadily
  float glow = 1.0f;      // emissive scale of the time of day
  bool lampsLit = false;  // at dusk and night: headlights and street lamps cast light
  ViewVolume view;        // what the camera can see
  // What the sun's shadow map covers; unset, no shadow map is drawn and nothing is kept to cast.
  std::optional<ViewVolume> shadow = ViewVolume{};
};

// The light bar's halves by time: at most `kFlashesPerSecond` flashes of each a second.
constexpr float kFlashesPerSecond = 2.0f;
glm::vec2 lightBarFlash(double time, bool flashing);

class SceneCollector {
 public:
  explicit SceneCollector(ModelCache& models);

  void collect(const World& world, const std::vector<SceneObject>& objects,
               const CollectOptions& options, DrawList& out);

 private:
  struct Box {
    glm::vec3 min;
    glm::vec3 max;
  };
  // Into the passes whose volume the instance's box touches. An open mesh is drawn from both
  // sides.
  void addSolid(const DrawMesh& mesh, const DrawInstance& instance, DrawList& out,
                bool open = false) const;
  void addSeeThrough(const DrawMesh& mesh, const DrawInstance& instance, DrawList& out) const;
  void keepVisibleLights(DrawList& out) const;
  void keepVisibleSprites(DrawList& out) const;
  void addModel(const World& world, ObjectId id, const GpuModel& model, const glm::mat4& at,
                const glm::vec4& tint, const CollectOptions& options, DrawList& out);
  void addLamps(const GpuModel& model, const glm::mat4& at, DrawList& out);
  void addWheels(const World& world, ObjectId id, const GpuModel& model, const glm::mat4& at,
                 const DrawInstance& base, DrawList& out, bool& posed);
  void addRoad(const World& world, ObjectId id, const RoadData& road, const CollectOptions& options,
               DrawList& out);
  bool cornerHeld(const World& world, ObjectId id, glm::vec3 corner) const;
  void addColliders(const World& world, ObjectId id, const glm::mat4& at, bool showTriggers,
                    DrawList& out);
  void addParticles(const World& world, ObjectId id, const glm::mat4& at, uint32_t salt,
                    DrawList& out);

  ModelCache& models_;
  DrawMesh box_;
  DrawMesh sphere_;
  DrawMesh cylinder_;
  std::vector<Box> vehicles_;
  ViewVolume view_;
  std::optional<ViewVolume> shadow_;
  double time_ = 0.0;
};
