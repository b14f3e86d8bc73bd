#include "engine/render/DrawList.hpp"

void DrawList::clear() {
  solid_.clear();
  seeThrough_.clear();
  solidAt_.clear();
  seeThroughAt_.clear();
  sprites_.clear();
}

void DrawList::add(std::vector<DrawBatch>& batches, Index& at, const DrawMesh& mesh,
                   const DrawInstance& instance) {
  if (mesh.empty()) return;
  auto [it, fresh] = at.try_emplace(&mesh, batches.size());
  if (fresh) batches.push_back({&mesh, {}});
  batches[it->second].instances.push_back(instance);
}
