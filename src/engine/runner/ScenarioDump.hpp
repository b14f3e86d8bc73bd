#pragma once

#include <string>

#include "engine/ads/AdSimulators.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"

// The world's observable state as JSON, the same text for the same run.
std::string dumpWorld(World& world, const SceneLoader& loader, const SqlitePrefsStore& prefs,
                      const LogBuffer& log, const AdSimulators& ads);
