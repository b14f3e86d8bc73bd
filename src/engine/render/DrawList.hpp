#pragma once

// What one frame draws, grouped so that every copy of one mesh is one instanced draw call.

#include <map>
#include <vector>

#include "engine/render/DrawMesh.hpp"
#include "engine/render/Particles.hpp"

struct DrawBatch {
  const DrawMesh* mesh = nullptr;
  std::vector<DrawInstance> instances;
};

class DrawList {
 public:
  void clear();
  void addSolid(const DrawMesh& mesh, const DrawInstance& instance) {
    add(solid_, solidAt_, mesh, instance);
  }
  void addSeeThrough(const DrawMesh& mesh, const DrawInstance& instance) {
    add(seeThrough_, seeThroughAt_, mesh, instance);
  }

  const std::vector<DrawBatch>& solid() const { return solid_; }
  const std::vector<DrawBatch>& seeThrough() const { return seeThrough_; }
  std::vector<ParticleSprite>& sprites() { return sprites_; }
  const std::vector<ParticleSprite>& sprites() const { return sprites_; }
  bool empty() const { return solid_.empty() && seeThrough_.empty() && sprites_.empty(); }

 private:
  using Index = std::map<const DrawMesh*, size_t>;
  static void add(std::vector<DrawBatch>& batches, Index& at, const DrawMesh& mesh,
                  const DrawInstance& instance);

  std::vector<DrawBatch> solid_;
  std::vector<DrawBatch> seeThrough_;
  Index solidAt_;
  Index seeThroughAt_;
  std::vector<ParticleSprite> sprites_;
};
