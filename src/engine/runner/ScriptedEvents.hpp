#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/FrameInput.hpp"
#include "engine/runner/ScenarioScript.hpp"
#include "engine/runtime/World.hpp"

class PhysicsWorld;

// Applies a scenario script's events of each frame in the input phase.
class ScriptedEvents final : public InputSource {
 public:
  ScriptedEvents(const ScenarioScript& script, FrameInput& input, Log& log, PhysicsWorld& physics)
      : events_(script.events), file_(script.file), input_(input), log_(log), physics_(physics) {}

  void sample(World& world) override {
    input_.beginFrame();
    applyDue(world);
  }
  // The events of the frame about to run, on top of input already gathered for it.
  void applyDue(World& world);

 private:
  SceneObject find(World& world, const ScenarioEvent& e, const std::string& path);
  void apply(World& world, const ScenarioEvent& e);
  // A "runner:" log line naming the script's file and the event's line.
  void report(const ScenarioEvent& e, const std::string& why);

  const std::vector<ScenarioEvent>& events_;
  std::string file_;
  FrameInput& input_;
  Log& log_;
  PhysicsWorld& physics_;
  size_t next_ = 0;
};
