#pragma once

#include <iosfwd>

#include "app/DriveOutput.hpp"
#include "engine/runner/ScenarioRunner.hpp"

enum class PlayMode { Script, Autopilot };

// The hooks that make a headless run this game's: the autopilot when asked, playing through
// `device`, and the result dialogs as the dump's outcome.
RunHooks gameHooks(PlayMode mode, DriveDevice device = DriveDevice::Direct);

// runScenario with the game's hooks.
int runGame(const RunOptions& options, const Registry& registry, std::ostream& out,
            std::ostream& err, PlayMode mode = PlayMode::Script,
            DriveDevice device = DriveDevice::Direct);
