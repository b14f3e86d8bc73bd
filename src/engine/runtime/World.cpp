/*
 * Stores the scene's objects as records in reusable slots, addressed by an index and a generation
 * that goes up on reuse, so old handles can be told from new ones. Creation fills a record, links
 * it to its parent, adds it to the scene order and then works out activation. World poses are
 * derived from local ones on demand and cached until a change to the object or an ancestor drops
 * them. Destruction is queued first; freeing a subtree later ends its routines, drops its scripts
 * and returns its slots.
 */
#include "engine/runtime/World.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime/ScriptAccess.hpp"

namespace {
// The name and tag getters return references, so their empty answer needs a string that outlives
// the call.
const std::string kEmpty;

// Packs the index into the high half and the generation into the low half: index 3, generation 2
// gives 0x0000000300000002.
uint64_t graveKey(ObjectId id) {
  return (uint64_t{id.index} << 32) | id.generation;
}

Vec3 mul(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Undoes mul when a world position is turned back into a local one. An axis with zero scale gives
// 0 instead of infinity or NaN.
Vec3 div(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d != 0.0f ? n / d : 0.0f; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

World::World(WorldServices services, float frameSeconds)
    : services_(std::move(services)),
      clock_(frameSeconds),
      scheduler_([this](ObjectId id) { return alive(id); }) {}

World::~World() {
  // Routines reference scripts; end them before the objects go.
  scheduler_.clear();
}

// The name is looked for in the record while the slot has not been reused, then in the graveyard;
// "?" is left when the grave has been overwritten too.
void World::reportStale(ObjectId id) const {
  std::string name = "?";
  if (id.index < records_.size() && records_[id.index].generation == id.generation) {
    name = records_[id.index].name;
  } else if (const std::string* grave = buried(id)) {
    name = *grave;
  }
  services_.log.write(
      fmt::format("runtime: object '{}' was destroyed; ignoring the use of a stale handle", name));
}

bool World::check(ObjectId id) const {
  return use(id) != nullptr;
}

// Fills and links the record only. The caller still has to put it in the scene order and refresh
// its hierarchy state, as createObject does. The reference is taken after allocate, which may grow
// the vector and move the records.
uint32_t World::newRecord(ObjectSeed seed, uint32_t parent) {
  uint32_t index = allocate();
  Record& r = records_[index];
  r.name = std::move(seed.name);
  r.tag = std::move(seed.tag);
  r.activeSelf = seed.active;
  r.persistent = seed.persistent;
  r.staged = seed.staged;
  r.local = seed.local;
  r.scale = seed.scale;
  r.components = std::move(seed.components);
  r.parent = parent;
  if (parent != kNone) records_[parent].children.push_back(index);
  return index;
}

// The graveyard grows to kGraves entries and then becomes a ring in which each new grave
// overwrites the next one in turn.
void World::bury(ObjectId id, std::string name) {
  if (graveyard_.size() < kGraves) {
    graveyard_.push_back({graveKey(id), std::move(name)});
    return;
  }
  graveyard_[nextGrave_] = {graveKey(id), std::move(name)};
  nextGrave_ = (nextGrave_ + 1) % kGraves;
}

const std::string* World::buried(ObjectId id) const {
  // Only a stale handle's log line looks here, so a scan of the ring is cheap enough.
  uint64_t key = graveKey(id);
  for (const Grave& g : graveyard_)
    if (g.key == key) return &g.name;
  return nullptr;
}

uint32_t World::allocate() {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
    Record& old = records_[index];
    // Has to happen before the generation goes up, since the grave is filed under the old id.
    bury(idOf(index), std::move(old.name));
    uint32_t gen = old.generation + 1;
    // The slot stays listed as changed until taken, so it is never listed twice.
    bool listed = old.changed;
    old = Record{};
    old.generation = gen;
    old.changed = listed;
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    // Generations start at 1, which leaves 0 to mean "no object" in a default id.
    records_.back().generation = 1;
  }
  records_[index].alive = true;
  return index;
}

// An unset parent makes a top-level object, but a parent that is set and stale makes nothing and
// returns an unset handle.
SceneObject World::createObject(std::string name, SceneObject parent, bool active) {
  uint32_t p = kNone;
  if (parent.isSet()) {
    if (use(parent.id()) == nullptr) return {};
    p = parent.id().index;
  }
  ObjectSeed seed;
  seed.name = std::move(name);
  seed.active = active;
  uint32_t index = newRecord(std::move(seed), p);
  appendToOrder(index);
  Activation activation;
  refreshHierarchy(index, activation);
  // Comes last, when the object is already linked, in the scene order and has its hierarchy state.
  finishActivation(activation);
  return handle(index);
}

void World::setTag(SceneObject object, std::string tag) {
  if (Record* r = use(object.id())) r->tag = std::move(tag);
}

void World::setPersistent(SceneObject object, bool persistent) {
  if (Record* r = use(object.id())) r->persistent = persistent;
}

ObjectComponents* World::components(SceneObject object) {
  Record* r = use(object.id());
  if (r == nullptr) return nullptr;
  // Counted as a layout change on every call, because the caller gets a mutable set and may add
  // components; lists kept by layout version, such as that of the guide arrows, are then taken
  // again.
  ++layoutVersion_;
  return &r->components;
}

const std::string& World::name(ObjectId id) const {
  const Record* r = use(id);
  if (r != nullptr) return r->name;
  // A destroyed object's name stays readable until its slot is reused.
  if (id.index < records_.size() && records_[id.index].generation == id.generation)
    return records_[id.index].name;
  return kEmpty;
}

const std::string& World::tag(ObjectId id) const {
  const Record* r = use(id);
  return r ? r->tag : kEmpty;
}

// Walks up to the top and puts each ancestor's name in front, as in "root/arm/hand".
std::string World::path(ObjectId id) const {
  const Record* r = get(id);
  if (r == nullptr) return {};
  std::string p = r->name;
  for (uint32_t i = r->parent; i != kNone; i = records_[i].parent)
    p = records_[i].name + "/" + p;
  return p;
}

bool World::activeSelf(ObjectId id) const {
  const Record* r = use(id);
  return r && r->activeSelf;
}

ObjectId World::parent(ObjectId id) const {
  const Record* r = use(id);
  return r && r->parent != kNone ? idOf(r->parent) : ObjectId{};
}

int World::childCount(ObjectId id) const {
  const Record* r = use(id);
  return r ? static_cast<int>(r->children.size()) : 0;
}

ObjectId World::child(ObjectId id, int index) const {
  const Record* r = use(id);
  if (r == nullptr) return {};
  // A bad index is logged and answered with an unset id.
  if (index < 0 || index >= static_cast<int>(r->children.size())) {
    services_.log.write(fmt::format("runtime: object '{}' has no child {} (it has {})", r->name,
                                    index, r->children.size()));
    return {};
  }
  return idOf(r->children[static_cast<size_t>(index)]);
}

// Goes down one name per segment and takes the first child that matches, without backtracking: for
// "a/b" with two children named "a", only the first is searched for "b". An empty segment, as
// after a trailing slash, looks for a child with an empty name.
ObjectId World::find(ObjectId id, std::string_view path) const {
  const Record* r = use(id);
  if (r == nullptr) return {};
  uint32_t at = id.index;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    const auto& kids = records_[at].children;
    auto hit = std::find_if(kids.begin(), kids.end(),
                            [&](uint32_t k) { return records_[k].name == part; });
    if (hit == kids.end()) return {};
    at = *hit;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return idOf(at);
}

// The first segment names a top-level object. Several may share that name, so each is tried in
// scene order until the rest of the path is found below one.
SceneObject World::findPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  for (uint32_t i : order_) {
    const Record& r = records_[i];
    if (r.parent != kNone || r.name != root) continue;
    SceneObject top(const_cast<World*>(this), idOf(i));
    if (slash == std::string_view::npos) return top;
    ObjectId found = find(top.id(), path.substr(slash + 1));
    if (found.generation != 0) return SceneObject(const_cast<World*>(this), found);
  }
  return {};
}

// Returns a list of its own, so a caller's loop is not upset when the scene order changes
// meanwhile.
std::vector<SceneObject> World::objects() const {
  std::vector<SceneObject> out;
  out.reserve(order_.size());
  for (uint32_t i : order_)
    out.emplace_back(const_cast<World*>(this), idOf(i));
  return out;
}

// The pose is worked out exactly as it would be from scratch: the parent's pose, and the
// scales multiplied from the object up to the top, in that order.
const Pose& World::workOutPose(uint32_t index) const {
  const Record& r = records_[index];
  if (r.parent == kNone) {
    r.world = r.local;
  } else {
    // Asked for first, because working out the parent's pose also fills the chainScale read next.
    // With an unrotated parent at x = 10 and a chain scale of 2, a local x of 3 lands at 16.
    const Pose& p = worldPoseOf(r.parent);
    const Vec3& scale = records_[r.parent].chainScale;
    r.world = {p.position + p.rotation * mul(scale, r.local.position),
               p.rotation * r.local.rotation};
  }
  Vec3 scale = Vec3::one();
  for (uint32_t i = index; i != kNone; i = records_[i].parent)
    scale = mul(scale, records_[i].scale);
  r.chainScale = scale;
  r.poseKnown = true;
  return r.world;
}

// May stop at an object whose pose is not known: a child's pose is worked out through its
// parent's, so nothing below it is known either.
void World::forgetPoses(uint32_t index) {
  Record& r = records_[index];
  if (!r.poseKnown) return;
  r.poseKnown = false;
  for (uint32_t c : r.children)
    forgetPoses(c);
}

// Stores the pose in the parent's space, the reverse of workOutPose: world x 16 under an unrotated
// parent at 10 with scale 2 becomes local 3. On an axis where the parent's scale is 0 the local
// position becomes 0, whatever was asked for.
void World::setWorldPose(ObjectId id, Pose pose) {
  Record* r = use(id);
  if (r == nullptr) return;
  markChanged(id.index);
  forgetPoses(id.index);
  if (r->parent == kNone) {
    r->local = pose;
    return;
  }
  const Pose& p = worldPoseOf(r->parent);
  const Vec3& scale = scaleOf(r->parent);
  Quat inv = inverse(p.rotation);
  r->local.position = div(inv * (pose.position - p.position), scale);
  // Normalized so that rounding in the product does not leave a rotation off unit length.
  r->local.rotation = normalize(inv * pose.rotation);
}

Pose World::localPose(ObjectId id) const {
  const Record* r = use(id);
  return r ? r->local : Pose{};
}

void World::setLocalPose(ObjectId id, Pose pose) {
  if (Record* r = use(id)) {
    r->local = pose;
    markChanged(id.index);
    forgetPoses(id.index);
  }
}

Vec3 World::localScale(ObjectId id) const {
  const Record* r = use(id);
  return r ? r->scale : Vec3::one();
}

void World::setLocalScale(ObjectId id, Vec3 scale) {
  if (Record* r = use(id)) {
    r->scale = scale;
    markChanged(id.index);
    forgetPoses(id.index);
  }
}

// The flag keeps an index in the list once, however often the object changes before the list is
// taken.
void World::markChanged(uint32_t index) {
  Record& r = records_[index];
  if (r.changed) return;
  r.changed = true;
  changed_.push_back(index);
}

void World::takeChanged(std::vector<ObjectId>& out) {
  out.clear();
  for (uint32_t index : changed_) {
    Record& r = records_[index];
    // Cleared for freed slots too; otherwise the next object in that slot would never be listed
    // again.
    r.changed = false;
    // A freed slot is no object to look at.
    if (r.alive) out.push_back(idOf(index));
  }
  changed_.clear();
}

// Appends the object and all its descendants, parents before children, and keeps what `out`
// already held. The new part of `out` doubles as the work queue, and it is walked by index because
// push_back may move the elements.
void World::appendSubtree(ObjectId id, std::vector<ObjectId>& out) const {
  if (use(id) == nullptr) return;
  size_t at = out.size();
  out.push_back(id);
  for (; at < out.size(); ++at)
    for (uint32_t c : records_[out[at].index].children)
      out.push_back(idOf(c));
}

void* World::component(ObjectId id, const ComponentType& type) const {
  Record* r = const_cast<World*>(this)->use(id);
  return r ? r->components.find(type) : nullptr;
}

// Puts an object on the changed list for an edit that did not go through the pose and scale
// setters.
void World::noteEdit(ObjectId id) {
  if (use(id) != nullptr) markChanged(id.index);
}

void World::reportMissing(ObjectId id, const ComponentType& type) const {
  const Record* r = get(id);
  if (r == nullptr) return;  // use() already said the object is gone
  services_.log.write(fmt::format("runtime: object '{}' has no {} component", r->name, type.name));
}

int World::scriptCount(ObjectId id) const {
  const Record* r = use(id);
  return r ? static_cast<int>(r->scripts.size()) : 0;
}

// Unlike child(), an index out of range gives null without a log line.
GameScript* World::scriptAt(ObjectId id, int index) const {
  const Record* r = use(id);
  if (r == nullptr || index < 0 || index >= static_cast<int>(r->scripts.size())) return nullptr;
  return r->scripts[static_cast<size_t>(index)].get();
}

// Only queues the object, which keeps its record and scripts for now. The flag stops a second call
// from queueing it twice.
void World::destroy(ObjectId id) {
  Record* r = use(id);
  if (r == nullptr || r->pendingDestroy) return;
  r->pendingDestroy = true;
  destroyQueue_.push_back(id.index);
}

void World::detachFromParent(uint32_t index) {
  uint32_t p = records_[index].parent;
  if (p == kNone) return;
  auto& kids = records_[p].children;
  // Removes the entry without disturbing the order of the siblings, which child() indexes and
  // find() depend on.
  kids.erase(std::remove(kids.begin(), kids.end(), index), kids.end());
  records_[index].parent = kNone;
}

// Frees the children first, then the object itself. It does not touch the parent's child list;
// detachFromParent does that. The name and generation stay in the record, so name() and the
// stale-handle message can still use them until allocate reuses the slot.
void World::freeSubtree(uint32_t index) {
  Record& r = records_[index];
  for (uint32_t c : std::vector<uint32_t>(r.children))
    freeSubtree(c);
  // Before the scripts are dropped, because the scheduler finds routines by the script's address
  // and keeps plain pointers to it.
  for (auto& s : records_[index].scripts)
    scheduler_.endRoutinesOf(*s);
  records_[index].scripts.clear();
  records_[index].alive = false;
  records_[index].children.clear();
  records_[index].components = {};
  freeSlots_.push_back(index);
  dispatchDirty_ = true;
  // Raised once for each object freed, so lists built from an earlier layout are seen to be out of
  // date.
  ++layoutVersion_;
}
