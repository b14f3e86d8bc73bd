/*
 * Grows boxes point by point and answers questions about a node tree: which node bears a name,
 * where a node's point lies in the model, how many triangles it holds.
 */
#include "engine/assets/Model.hpp"

#include <algorithm>

void Bounds::add(Vec3 p) {
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

int Model::find(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

Vec3 Model::toModel(int node, Vec3 local) const {
  Vec3 p = local;
  // Climbs from the node to its root, applying scale, then rotation, then translation at each
  // step. With scale 2 and translation 1 on x, x = 3 becomes 7.
  for (int n = node; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
    const ModelNode& at = nodes[static_cast<std::size_t>(n)];
    p = at.rotation * Vec3{p.x * at.scale.x, p.y * at.scale.y, p.z * at.scale.z} + at.translation;
  }
  return p;
}

int Model::triangleCount() const {
  std::size_t count = 0;
  for (const ModelNode& node : nodes)
    for (const ModelPrimitive& primitive : node.primitives)
      count += primitive.indices.size() / 3;
  return static_cast<int>(count);
}
