#pragma once

// What one frame draws, grouped so that every copy of one mesh is one instanced draw call.

#include <limits>
#include <map>
#include <vector>

#include "engine/render/DrawMesh.hpp"
#include "engine/render/Particles.hpp"

// A cone of light: headlights on the road, a street lamp's pool. It falls off to nothing at
// `range` and outside the cone, softly from `cosInner` to `cosOuter`.
struct SpotLight {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 color{1.0f};
  float cosOuter = 0.8f;
  float cosInner = 0.9f;
  float range = 10.0f;  // metres
};

struct DrawBatch {
  const DrawMesh* mesh = nullptr;
  // Copies that lie flat (the ground, roads, painted bays): they hide little, so they are
  // drawn after what stands up.
  bool flat = false;
  // Drawn from both sides: open shapes, and copies mirrored by their scale, whose faces turn
  // the other way round. Every other batch shows only the faces turned to the viewer.
  bool twoSided = false;
  std::vector<DrawInstance> instances;
  // How many of the first copies no lamp of the frame reaches (`splitByLampReach`).
  size_t lampFree = 0;
};

// A kind of batch: whether its copies lie flat, whether they are drawn from both sides.
struct BatchKind {
  bool flat = false;
  bool twoSided = false;
  auto operator<=>(const BatchKind&) const = default;
};

class DrawList {
 public:
  void clear();
  void addSolid(const DrawMesh& mesh, const DrawInstance& instance, BatchKind kind = {}) {
    add(solid_, solidAt_, mesh, instance, kind);
  }
  void addSeeThrough(const DrawMesh& mesh, const DrawInstance& instance) {
    add(seeThrough_, seeThroughAt_, mesh, instance, {false, true});
  }
  // What the sun's shadow map draws: solid things that can cast into its square.
  void addCaster(const DrawMesh& mesh, const DrawInstance& instance, BatchKind kind = {}) {
    add(casters_, castersAt_, mesh, instance, kind);
  }

  // Solid copies nearest the eye first, and batches by their nearest copy, the flat ones
  // after the rest: what is drawn first hides what lies behind it before the costly shading
  // of the hidden pixels, and the ground hides nothing that stands on it.
  void sortSolidNearestFirst(glm::vec3 eye);

  std::vector<DrawBatch>& solid() { return solid_; }
  const std::vector<DrawBatch>& solid() const { return solid_; }
  std::vector<DrawBatch>& seeThrough() { return seeThrough_; }
  const std::vector<DrawBatch>& seeThrough() const { return seeThrough_; }
  const std::vector<DrawBatch>& casters() const { return casters_; }
  std::vector<ParticleSprite>& sprites() { return sprites_; }
  const std::vector<ParticleSprite>& sprites() const { return sprites_; }
  std::vector<SpotLight>& lights() { return lights_; }
  const std::vector<SpotLight>& lights() const { return lights_; }
  // Nothing the lamps light lies lower (`splitByLampReach`).
  float lampFloor() const { return lampFloor_; }
  void setLampFloor(float y) { lampFloor_ = y; }
  bool empty() const { return solid_.empty() && seeThrough_.empty() && sprites_.empty(); }

 private:
  using Index = std::map<std::pair<const DrawMesh*, BatchKind>, size_t>;
  static void add(std::vector<DrawBatch>& batches, Index& at, const DrawMesh& mesh,
                  const DrawInstance& instance, BatchKind kind);

  std::vector<DrawBatch> solid_;
  std::vector<DrawBatch> seeThrough_;
  std::vector<DrawBatch> casters_;
  Index solidAt_;
  Index seeThroughAt_;
  Index castersAt_;
  std::vector<ParticleSprite> sprites_;
  std::vector<SpotLight> lights_;
  float lampFloor_ = -std::numeric_limits<float>::infinity();
};
