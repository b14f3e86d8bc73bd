/*
 * Keeps a model's nodes and materials in two lists that only grow, so the indices handed to
 * callers stay valid.
 */
#include "DraftModel.hpp"

DraftModel::DraftModel(std::string name) {
  // This first node gets index 0, which `root` relies on; parent -1 means none.
  nodes_.push_back({std::move(name), -1, {}, {}, {}});
}

int DraftModel::addNode(std::string name, int parent, Vec3 translation, Quat rotation) {
  nodes_.push_back({std::move(name), parent, translation, rotation, {}});
  return static_cast<int>(nodes_.size()) - 1;
}

// Only names are compared: a material with a known name but other values gets the earlier index,
// and its own values are dropped.
int DraftModel::material(const DraftMaterial& material) {
  for (std::size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i].name == material.name) return static_cast<int>(i);
  materials_.push_back(material);
  return static_cast<int>(materials_.size()) - 1;
}

int DraftModel::triangleCount() const {
  int count = 0;
  for (const DraftNode& node : nodes_)
    count += node.mesh.triangleCount();
  return count;
}
