/*
 * Switches scenes in two stages: a request is only noted when it is made, and beginFrame carries
 * it out at the start of a frame. A pending load is fetched, its objects are staged by build, and
 * activate makes them live and updates the current name and index. A request without a shared
 * state goes through all of this in one call, while one with a state is spread over several frames
 * and reports through that state. A failed fetch leaves the current scene as it was.
 */
#include "engine/runtime/SceneLoader.hpp"

#include <fmt/format.h>

#include "engine/runtime/World.hpp"

namespace {
// Progress stops at this share until activation sets it to 1, so a caller can tell a built scene
// from one that is live.
constexpr float kBuildingShare = 0.9f;
}

SceneLoader::Pending SceneLoader::pendingFor(int index, std::shared_ptr<SceneLoadState> state) {
  Pending p;
  p.index = index;
  p.state = std::move(state);
  return p;
}

// A slice is at least one object; with zero, an asynchronous build would never advance.
SceneLoader::SceneLoader(std::vector<SceneEntry> buildList, Log& log, int objectsPerSlice)
    : buildList_(std::move(buildList)),
      log_(log),
      objectsPerSlice_(static_cast<size_t>(objectsPerSlice > 0 ? objectsPerSlice : 1)) {}

int SceneLoader::indexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

// There is one pending slot, so the last request wins. The replaced one may already own staged
// objects, and discarding them needs the world, so it is parked until the next beginFrame.
void SceneLoader::request(Pending pending) {
  if (pending_) {
    log_.write(fmt::format("scene: the load of '{}' was replaced by a load of '{}'",
                           buildList_[static_cast<size_t>(pending_->index)].name,
                           buildList_[static_cast<size_t>(pending.index)].name));
    // Whoever polls the replaced load would otherwise wait for ever; its progress stays below 1.
    if (pending_->state) pending_->state->done = true;
    abandoned_.push_back(std::move(*pending_));
  }
  pending_ = std::move(pending);
}

void SceneLoader::load(std::string_view name) {
  int index = indexOf(name);
  if (index < 0) {
    log_.write(fmt::format("scene: no scene named '{}' in the build list; staying in '{}'", name,
                           currentName_));
    return;
  }
  request(pendingFor(index, nullptr));
}

void SceneLoader::loadIndex(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log_.write(
        fmt::format("scene: no scene at build index {} (the build list has {}); staying in '{}'",
                    buildIndex, buildList_.size(), currentName_));
    return;
  }
  request(pendingFor(buildIndex, nullptr));
}

LoadHandle SceneLoader::loadAsync(int buildIndex) {
  auto state = std::make_shared<SceneLoadState>();
  state->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log_.write(
        fmt::format("scene: no scene at build index {} (the build list has {}); staying in '{}'",
                    buildIndex, buildList_.size(), currentName_));
    // The handle comes back already done, and a load pending from before is left alone.
    state->done = true;
    return LoadHandle(state);
  }
  request(pendingFor(buildIndex, state));
  return LoadHandle(state);
}

bool SceneLoader::fetch(Pending& p) {
  const SceneEntry& e = buildList_[static_cast<size_t>(p.index)];
  BlueprintResult r = e.source();
  // A single fault refuses the scene, even when a blueprint came with it.
  if (!r.blueprint || !r.faults.empty()) {
    for (const std::string& f : r.faults)
      log_.write(f);
    log_.write(fmt::format("scene: refused to load '{}' ({} fault{}); staying in '{}'", e.name,
                           r.faults.size(), r.faults.size() == 1 ? "" : "s", currentName_));
    return false;
  }
  p.blueprint = std::move(r.blueprint);
  return true;
}

bool SceneLoader::build(World& world, Pending& p, size_t budget) {
  auto& nodes = p.blueprint->objects;
  // The count of built ids is also the index of the next node, so a later call resumes where this
  // one stopped.
  for (size_t made = 0; made < budget && p.built.size() < nodes.size(); ++made)
    p.built.push_back(world.stageNode(nodes[p.built.size()], p.built));
  if (p.built.size() < nodes.size()) return false;
  // Resolving waits until every node has its object.
  world.resolveStaged(*p.blueprint, p.built);
  return true;
}

void SceneLoader::activate(World& world, Pending& p) {
  world.activateStaged(p.built);
  currentIndex_ = p.index;
  currentName_ = buildList_[static_cast<size_t>(p.index)].name;
  lastLoadFailed_ = false;
  if (p.state) {
    p.state->progress = 1.0f;
    p.state->done = true;
  }
}

void SceneLoader::abandon(World& world, Pending& p) {
  world.discardStaged(p.built);
  p.built.clear();
}

void SceneLoader::beginFrame(World& world) {
  // Staged leftovers of replaced requests go first, before this frame stages more.
  for (Pending& a : abandoned_)
    abandon(world, a);
  abandoned_.clear();
  if (!pending_) return;
  Pending& p = *pending_;
  if (!p.blueprint && !fetch(p)) {
    lastLoadFailed_ = true;
    if (p.state) p.state->done = true;
    pending_.reset();
    return;
  }
  if (!p.state) {
    build(world, p, p.blueprint->objects.size());
    activate(world, p);
    pending_.reset();
    return;
  }
  // Reached at the earliest one frame after the build ended; while activation is not allowed, the
  // staged scene waits here.
  if (p.ready) {
    if (!p.state->allowActivation) return;
    activate(world, p);
    pending_.reset();
    return;
  }
  // With 600 objects and slices of 256, three frames give 0.384, 0.768 and 0.9. An empty scene is
  // ready at once, so the division by `total` is not reached.
  p.ready = build(world, p, objectsPerSlice_);
  size_t total = p.blueprint->objects.size();
  p.state->progress =
      p.ready ? kBuildingShare
              : kBuildingShare * static_cast<float>(p.built.size()) / static_cast<float>(total);
}
