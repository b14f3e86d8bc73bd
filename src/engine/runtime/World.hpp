#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/kinds/EventsData.hpp"
#include "engine/kinds/ObjectComponents.hpp"
#include "engine/runtime/Blueprint.hpp"
#include "engine/runtime/ClipAnimator.hpp"
#include "engine/runtime/Clock.hpp"
#include "engine/runtime/GuideArrows.hpp"
#include "engine/runtime/PhysicsHook.hpp"
#include "engine/runtime/Scheduler.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptHost.hpp"
#include "platform/ScriptType.hpp"

class SceneLoader;

// Something that feeds a frame's input: the window's events or a scripted list.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void sample(class World& world) = 0;
};

// A physics event waiting for delivery in the physics phase.
struct PhysicsEvent {
  enum class Kind { Enter, Exit, Hit, Particle };
  Kind kind;
  SceneObject target;
  SceneObject other;
};

// Everything the world calls, given once at construction: the world makes nothing of its own.
struct WorldServices {
  PrefsStore& prefs;
  Log& log;
  Input& input;
  AppServices& app;
  AdNetworks ads;
  const Settings& settings;
  SceneLoader& loader;
  PhysicsHook& physics;
  // Called at the end of every frame: saved preferences reach the disk here.
  std::function<void()> endOfFrame = {};
};

// The objects of the loaded scene (and the persistent ones) and the frame loop over them.
class World final : public ObjectSpace, public ScriptHost {
 public:
  World(WorldServices services, float frameSeconds = 1.0f / 60.0f);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One frame, in the fixed order documented in WorldFrame.cpp.
  void step();

  // Building.
  SceneObject createObject(std::string name, SceneObject parent = {}, bool active = true);
  void setTag(SceneObject object, std::string tag);
  void setPersistent(SceneObject object, bool persistent);
  ObjectComponents* components(SceneObject object);
  // Read-only, without counting as a change; null when the object is gone.
  const ObjectComponents* componentsOf(ObjectId id) const {
    const Record* r = get(id);
    return r ? &r->components : nullptr;
  }
  // Changes whenever objects are created or destroyed or their components handed out for
  // editing, so that a subsystem mirroring components knows when to look again.
  uint64_t layoutVersion() const { return layoutVersion_; }
  // Replaces `out` with the objects whose own pose or scale was set, whose activity changed,
  // or whose mirrored settings a handle edited (noteEdit), since the last call (their
  // descendants moved with them), so that a mirror can leave alone what stayed put.
  void takeChanged(std::vector<ObjectId>& out);
  // Appends `id` and everything below it to `out`, each parent before its children.
  void appendSubtree(ObjectId id, std::vector<ObjectId>& out) const;
  GameScript* addScript(SceneObject object, const ScriptType& type);
  template <class T>
  T* addScript(SceneObject object, const ScriptType& type) {
    return static_cast<T*>(addScript(object, type));
  }

  // Lookups by path from the scene root, "HUD/Dialogs/Pause"; unset when absent.
  SceneObject findPath(std::string_view path) const;
  // Every live object in scene order.
  std::vector<SceneObject> objects() const;

  // Input-phase actions (the scripted runner and the window use these).
  // Presses a button: runs its bindings if it is active and interactable. False otherwise.
  bool click(SceneObject button);
  // Presses that ran their bindings, and scene switches made, since the world began: those who
  // follow the world (the sound) count them between frames.
  uint64_t clicks() const { return clicks_; }
  uint64_t scenesActivated() const { return scenesActivated_; }
  // Runs `Script.Operation` on an object by name; false (and a log line) when unknown.
  bool call(SceneObject object, std::string_view scriptDotOp, int arg);
  void queuePhysicsEvent(PhysicsEvent event) { physicsEvents_.push_back(event); }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  // Who feeds the input phase: the window's events, a script or the autopilot; none samples
  // nothing.
  void setInputSource(InputSource* source) { inputSource_ = source; }
  VehicleSettings vehicleSettings() { return VehicleSettings(&vehicleSettings_); }

  // Scene switching (used by the loader).
  // Creates one object of a blueprint, kept out of play until activated. Its components are
  // moved out of the blueprint, which is built only once.
  ObjectId stageNode(ObjectBlueprint& node, const std::vector<ObjectId>& built);
  void resolveStaged(const Blueprint& blueprint, const std::vector<ObjectId>& built);
  // Replaces every non-persistent object with the staged ones and sends OnLoad.
  void activateStaged(const std::vector<ObjectId>& built);
  void discardStaged(const std::vector<ObjectId>& built);

  // ObjectSpace.
  // The few read every frame for every followed object are defined here, to be inlined.
  bool alive(ObjectId id) const override { return get(id) != nullptr; }
  bool check(ObjectId id) const override;
  const std::string& name(ObjectId id) const override;
  const std::string& tag(ObjectId id) const override;
  std::string path(ObjectId id) const override;
  bool activeSelf(ObjectId id) const override;
  bool activeInHierarchy(ObjectId id) const override {
    const Record* r = use(id);
    return r && r->activeInHierarchy;
  }
  void setActive(ObjectId id, bool active) override;
  ObjectId parent(ObjectId id) const override;
  int childCount(ObjectId id) const override;
  ObjectId child(ObjectId id, int index) const override;
  ObjectId find(ObjectId id, std::string_view path) const override;
  Pose worldPose(ObjectId id) const override {
    const Record* r = use(id);
    return r ? worldPoseOf(id.index) : Pose{};
  }
  void setWorldPose(ObjectId id, Pose pose) override;
  Pose localPose(ObjectId id) const override;
  void setLocalPose(ObjectId id, Pose pose) override;
  Vec3 localScale(ObjectId id) const override;
  void setLocalScale(ObjectId id, Vec3 scale) override;
  void destroy(ObjectId id) override;
  ObjectId copy(ObjectId id, Pose pose) override;
  void* component(ObjectId id, const ComponentType& type) const override;
  int scriptCount(ObjectId id) const override;
  GameScript* scriptAt(ObjectId id, int index) const override;
  void reportMissing(ObjectId id, const ComponentType& type) const override;
  void noteEdit(ObjectId id) override;

  // ScriptHost.
  Time& time() override { return clock_; }
  Scenes& scenes() override;
  Input& input() override { return services_.input; }
  AppServices& app() override { return services_.app; }
  PrefsStore& prefs() override { return services_.prefs; }
  Log& log() override { return services_.log; }
  AdNetworks& ads() override { return services_.ads; }
  const Settings& settings() override { return services_.settings; }
  SceneObject findWithTag(std::string_view tag) override;
  void invoke(GameScript& script, std::string_view op, float delay) override;
  void startRoutine(GameScript& script, Routine routine) override;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Record {
    uint32_t generation = 0;
    bool alive = false;
    bool staged = false;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool pendingDestroy = false;
    bool changed = false;
    std::string name;
    std::string tag;
    uint32_t parent = kNone;
    std::vector<uint32_t> children;
    Pose local;
    Vec3 scale = Vec3::one();
    // The world pose and the scale the children's local positions are stretched by, worked
    // out when first asked for and kept until this object or an ancestor moves or rescales.
    // Not known here means not known for any descendant either.
    mutable bool poseKnown = false;
    mutable Pose world;
    mutable Vec3 chainScale = Vec3::one();
    ObjectComponents components;
    std::vector<std::unique_ptr<GameScript>> scripts;
  };

  // Slots and handles.
  Record* get(ObjectId id) {
    if (id.generation == 0 || id.index >= records_.size()) return nullptr;
    Record& r = records_[id.index];
    return r.alive && r.generation == id.generation ? &r : nullptr;
  }
  const Record* get(ObjectId id) const { return const_cast<World*>(this)->get(id); }
  // get(), logging the use of a stale id.
  Record* use(ObjectId id) {
    Record* r = get(id);
    if (r == nullptr && id.generation != 0) reportStale(id);
    return r;
  }
  const Record* use(ObjectId id) const { return const_cast<World*>(this)->use(id); }
  void reportStale(ObjectId id) const;
  ObjectId idOf(uint32_t index) const { return {index, records_[index].generation}; }
  SceneObject handle(uint32_t index) { return SceneObject(this, idOf(index)); }
  uint32_t allocate();
  // What a new object starts with, beside its scripts.
  struct ObjectSeed {
    std::string name;
    std::string tag;
    bool active = true;
    bool persistent = false;
    bool staged = false;
    Pose local;
    Vec3 scale = Vec3::one();
    ObjectComponents components;
  };
  // The one place a record is filled: allocated, seeded and hung under `parent`.
  uint32_t newRecord(ObjectSeed seed, uint32_t parent);
  void freeSubtree(uint32_t index);
  void markChanged(uint32_t index);
  // Forgets the kept world poses of `index` and everything below it.
  void forgetPoses(uint32_t index);
  void detachFromParent(uint32_t index);

  // Activation (WorldScripts.cpp). What one reached: the scripts that load, then the objects
  // whose onActivate actions run.
  struct Activation {
    std::vector<GameScript*> toLoad;
    std::vector<ObjectId> activated;
  };
  void refreshHierarchy(uint32_t index, Activation& activation);
  void sendOnLoad(const std::vector<GameScript*>& scripts);
  void finishActivation(const Activation& activation);
  // Scene events (WorldEvents.cpp).
  void run(const ClickBinding& action);
  void runEvent(ObjectId id, SceneEvent event);
  void deliverToEvents(const PhysicsEvent& event);
  void appendToOrder(uint32_t index);
  // Rebuilds the three dispatch lists after objects or scripts changed.
  void refreshDispatch();
  void deliver(const PhysicsEvent& event);

  // Copying (WorldCopy.cpp).
  uint32_t copyTree(uint32_t source, uint32_t parent, std::unordered_map<uint32_t, uint32_t>& map);
  void remapCopiedScripts(const std::unordered_map<uint32_t, uint32_t>& map);

  void compactOrder();
  void runDestroys();
  // Both kept in the record once worked out (see Record::poseKnown).
  const Pose& worldPoseOf(uint32_t index) const {
    const Record& r = records_[index];
    return r.poseKnown ? r.world : workOutPose(index);
  }
  const Vec3& scaleOf(uint32_t index) const {
    worldPoseOf(index);
    return records_[index].chainScale;
  }
  const Pose& workOutPose(uint32_t index) const;
  bool activeParent(uint32_t index) const;

  WorldServices services_;
  Clock clock_;
  Scheduler scheduler_;
  ClipAnimator clipAnimator_;
  GuideArrows guideArrows_;
  InputSource* inputSource_ = nullptr;

  std::vector<Record> records_;
  std::vector<uint32_t> freeSlots_;
  // Names of the last kGraves objects whose slots were reused, so a stale handle to a recently
  // destroyed object can still be named; a ring, so a long run that destroys objects for ever
  // (every level load) keeps a fixed amount. Older stale handles are named "?".
  static constexpr size_t kGraves = 1024;
  struct Grave {
    uint64_t key = 0;
    std::string name;
  };
  void bury(ObjectId id, std::string name);
  const std::string* buried(ObjectId id) const;
  std::vector<Grave> graveyard_;
  size_t nextGrave_ = 0;
  // Live, unstaged objects in scene order.
  std::vector<uint32_t> order_;
  // Scripts in scene order: those that have not begun, and those handling OnFrame and
  // OnAfterFrame.
  std::vector<GameScript*> dispatch_;
  std::vector<GameScript*> frameDispatch_;
  std::vector<GameScript*> afterDispatch_;
  bool dispatchDirty_ = true;
  uint64_t layoutVersion_ = 0;
  // Scene events running inside each other, and whether the runaway that stopped them was told.
  static constexpr int kMaxEventDepth = 16;
  int eventDepth_ = 0;
  bool runawayTold_ = false;
  uint64_t clicks_ = 0;
  uint64_t scenesActivated_ = 0;
  std::vector<uint32_t> changed_;
  std::vector<uint32_t> destroyQueue_;
  std::vector<PhysicsEvent> physicsEvents_;
  // The vehicle controller's global settings live as long as the world.
  VehicleSettingsData vehicleSettings_;
};
