#pragma once

#include <string>
#include <vector>

#include "engine/ads/AdSimulators.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"

// What a dump reads.
struct DumpContext {
  World& world;
  const SceneLoader& loader;
  const SqlitePrefsStore& prefs;
  const LogBuffer& log;
  const AdSimulators& ads;
};

// The world's observable state as JSON, the same text for the same run; `outcome` is the
// game's own account of the result. With `state`, every object's world pose and every
// component's state too.
std::string dumpWorld(const DumpContext& context, const std::vector<DumpFact>& outcome, bool state);
