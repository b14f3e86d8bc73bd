#pragma once

#include <iosfwd>

#include "engine/runner/ScenarioRunner.hpp"

enum class PlayMode { Script, Autopilot };

// The hooks that make a headless run this game's: the autopilot when asked, and the result
// dialogs as the dump's outcome.
RunHooks gameHooks(PlayMode mode);

// runScenario with the game's hooks.
int runGame(const RunOptions& options, const Registry& registry, std::ostream& out,
            std::ostream& err, PlayMode mode = PlayMode::Script);
