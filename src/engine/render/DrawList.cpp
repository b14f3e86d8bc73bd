/*
 * Groups the copies a frame draws into one batch per mesh and kind, with an index from that pair
 * to the batch's position in its vector. Clearing empties batches and indexes together, since a
 * leftover index entry would name a batch that is gone.
 */
#include "engine/render/DrawList.hpp"

#include <algorithm>

void DrawList::clear() {
  solid_.clear();
  seeThrough_.clear();
  solidAt_.clear();
  seeThroughAt_.clear();
  casters_.clear();
  castersAt_.clear();
  sprites_.clear();
  lights_.clear();
  lampFloor_ = -std::numeric_limits<float>::infinity();
}

void DrawList::add(std::vector<DrawBatch>& batches, Index& at, const DrawMesh& mesh,
                   const DrawInstance& instance, BatchKind kind) {
  if (mesh.empty()) return;
  auto [it, fresh] = at.try_emplace({&mesh, kind}, batches.size());
  if (fresh) batches.push_back({&mesh, kind.flat, kind.twoSided, {}});
  batches[it->second].instances.push_back(instance);
}

void DrawList::sortSolidNearestFirst(glm::vec3 eye) {
  auto distance = [&](const DrawInstance& d) { return glm::distance(glm::vec3(d.model[3]), eye); };
  for (DrawBatch& b : solid_)
    std::stable_sort(
        b.instances.begin(), b.instances.end(),
        [&](const DrawInstance& x, const DrawInstance& y) { return distance(x) < distance(y); });
  // The sort above has put each batch's nearest copy in front; add() creates a batch only together
  // with its first copy.
  std::stable_sort(solid_.begin(), solid_.end(), [&](const DrawBatch& x, const DrawBatch& y) {
    if (x.flat != y.flat) return y.flat;
    return distance(x.instances.front()) < distance(y.instances.front());
  });
  // Sorting moved the batches, so a later addSolid() would follow the old positions into another
  // mesh's batch.
  solidAt_.clear();
  for (size_t i = 0; i < solid_.size(); ++i)
    solidAt_[{solid_[i].mesh, {solid_[i].flat, solid_[i].twoSided}}] = i;
}
