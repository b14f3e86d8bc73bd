#pragma once

// A model as the game holds it in memory after reading a file: a tree of named parts, each
// posed relative to its parent, with triangle lists ready to upload. Frame and units are the
// game's own (x right, y up, z forward, metres).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.hpp"

struct Bounds {
  Vec3 min;
  Vec3 max;
  bool empty = true;

  void add(Vec3 p);
  Vec3 size() const { return empty ? Vec3{} : max - min; }
  Vec3 center() const { return empty ? Vec3{} : (min + max) * 0.5f; }
};

// One vertex as the renderer uploads it: 48 bytes, no padding.
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA
  std::array<float, 2> uv{0.0f, 0.0f};                 // where the pattern is sampled
};

// Triangles of one material. Colours are baked into the vertices; `emissive` is kept apart so
// lamps can glow at night without a texture.
struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t>
      indices;  // three per triangle, wound counter-clockwise seen from outside
  std::string material;
  Vec3 emissive;
  // A surface pattern the renderer makes in code ("asphalt", "paint", "window"), sampled at the
  // vertices' uv; empty for plain colour.
  std::string pattern;
  Bounds bounds;  // in the node's frame
};

struct ModelNode {
  std::string name;
  int parent = -1;  // always lower than the node's own index
  std::vector<int> children;
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  std::vector<ModelPrimitive> primitives;
};

struct Model {
  std::string file;              // where it was read from, for messages
  std::vector<ModelNode> nodes;  // parents before their children
  Bounds bounds;                 // of every vertex, posed, in the model's frame

  // The first node with this name, or -1.
  int find(std::string_view name) const;
  // A point given in a node's frame, in the model's frame.
  Vec3 toModel(int node, Vec3 local) const;
  int triangleCount() const;
};
