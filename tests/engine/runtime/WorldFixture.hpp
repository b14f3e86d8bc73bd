/*
 * Shared base for tests that run a whole world headless and judge it by a journal of script
 * callbacks. The fixture builds the services, the world on top of them and the Probe type;
 * addProbe() places labelled probes, steps() advances frames and take() hands over what the probes
 * noted meanwhile. Two free functions build blueprint nodes for tests that load scenes instead of
 * adding objects by hand.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "platform/ScriptType.hpp"
#include "support/WorldKit.hpp"

// A script that writes what happens to it into a shared journal.
class Probe : public GameScript {
 public:
  // Set before adding, so that OnLoad already carries the label.
  static inline std::string nextLabel = "probe";
  // Copied from nextLabel as the script is constructed, which is why the static must be set first.
  std::string label = nextLabel;
  SceneObject target;
  ScriptRef<Probe> peer;

  // One journal for all probes; null while no fixture lives, and note() then drops the entry.
  static inline std::vector<std::string>* journal = nullptr;

  void OnLoad() override { note("load"); }
  void OnBegin() override { note("begin"); }
  void OnFrame() override { note("frame"); }
  void OnAfterFrame() override { note("after"); }
  void OnEnterVolume(SceneObject other) override { note("enter " + other.name()); }
  void OnExitVolume(SceneObject other) override { note("exit " + other.name()); }
  void OnHit(SceneObject other) override { note("hit " + other.name()); }
  void OnParticleHit(SceneObject holder) override { note("particle " + holder.name()); }
  void Ping() { note("ping"); }
  void Add(int n) { note("add " + std::to_string(n)); }

  static void describe(TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add);
  }

  void note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  // Makes the protected helpers reachable from tests.
  using GameScript::invoke;
  using GameScript::startRoutine;
  using GameScript::time;
};

struct WorldTestOptions {
  bool physics = false;
  std::vector<SceneEntry> buildList;
};

// A headless world with an in-memory store, a log and scripted input.
class WorldTest : public ::testing::Test {
 protected:
  explicit WorldTest(WorldTestOptions options = {})
      : kit_({}, std::move(options.buildList)),
        physicsWorld_(options.physics ? std::make_unique<PhysicsWorld>(kit_.log) : nullptr),
        world_(kit_.services(physicsWorld_.get())) {
    Probe::journal = &journal_;
    probeType_ = describeScript<Probe>("Probe");
  }
  // journal_ is declared after world_ and so is destroyed before it; with the pointer cleared, a
  // probe that notes something during the world's teardown cannot write to a dead vector.
  ~WorldTest() override { Probe::journal = nullptr; }

  Probe* addProbe(SceneObject o, std::string label) {
    Probe::nextLabel = std::move(label);
    return world_.addScript<Probe>(o, probeType_);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i)
      world_.step();
  }
  // Journal entries since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    // The swap empties the journal and hands its entries over in one go.
    out.swap(journal_);
    return out;
  }

  // Declaration order matters: world_ is built from services of kit_ and physicsWorld_, so both
  // must come before it and outlive it.
  WorldKit kit_;
  LogBuffer& log_ = kit_.log;
  std::unique_ptr<SqlitePrefsStore>& prefs_ = kit_.prefs;
  FrameInput& input_ = kit_.input;
  HeadlessApp& app_ = kit_.app;
  std::unique_ptr<PhysicsWorld> physicsWorld_;
  World world_;
  ScriptType probeType_;
  std::vector<std::string> journal_;
};

// Blueprint nodes in a line of code each.
inline int addNode(Blueprint& bp, std::string name, int parent = -1, bool active = true) {
  // The returned index serves as `parent` for later nodes; -1 makes a top-level object.
  ObjectBlueprint n;
  n.name = std::move(name);
  n.parent = parent;
  n.active = active;
  bp.objects.push_back(std::move(n));
  return static_cast<int>(bp.objects.size()) - 1;
}

inline void addProbeNode(Blueprint& bp, int node, const ScriptType& type, std::string label) {
  ScriptBlueprint s;
  // Only the address is kept, so the type must outlive the blueprint.
  s.type = &type;
  s.fields.push_back({type.field("label"), BlueprintValue(std::move(label))});
  bp.objects[static_cast<size_t>(node)].scripts.push_back(std::move(s));
}
