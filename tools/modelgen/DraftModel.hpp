#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "MeshBuilder.hpp"

struct DraftMaterial {
  std::string name;
  std::array<float, 4> baseColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Light the surface gives off by itself (lamps, lit windows); black for paint.
  Vec3 emissive;
  float metallic = 0.0f;
  float roughness = 0.8f;
  // A pattern the game paints over the colour ("asphalt", "paint", "window"), sampled at the
  // texture coordinates of the faces that carry them; empty for plain colour.
  std::string pattern;
};

// A part of the model that can move on its own, posed relative to its parent.
struct DraftNode {
  std::string name;
  int parent = -1;
  Vec3 translation;
  Quat rotation;
  MeshBuilder mesh;
};

// A model as the generator builds it: a node tree under one root named after the model,
// and materials by name, all in the game's frame.
class DraftModel {
 public:
  explicit DraftModel(std::string name);

  const std::string& name() const { return nodes_.front().name; }
  static constexpr int root = 0;

  int addNode(std::string name, int parent, Vec3 translation, Quat rotation = {});
  MeshBuilder& mesh(int node) { return nodes_[static_cast<std::size_t>(node)].mesh; }
  // The index of the material with this name, added on first use.
  int material(const DraftMaterial& material);

  const std::deque<DraftNode>& nodes() const { return nodes_; }
  const std::vector<DraftMaterial>& materials() const { return materials_; }
  int triangleCount() const;

 private:
  // A deque, so a mesh reference taken before adding another node stays good.
  std::deque<DraftNode> nodes_;
  std::vector<DraftMaterial> materials_;
};
