#pragma once

#include <iosfwd>

#include "engine/registry/Registry.hpp"
#include "engine/runner/RunOptions.hpp"

class Autopilot;
class GameSession;

// Plays Level01 to Level12 in order with the autopilot on one prefs store, each level loaded
// by name and given `options.frames` frames, and writes a table of the results to `out`.
// Returns 0 when every level was won, 1 otherwise or when the content is faulty.
int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err);

// The levels of one campaign on an open session whose Level01 is loaded or requested, `pilot`
// its input: one table row a level to `out`. The log is cleared before each later level, so a
// session that plays on and on keeps one level's lines. Returns as runCampaign.
int playCampaign(GameSession& session, Autopilot& pilot, long frames, std::ostream& out,
                 std::ostream& err);
