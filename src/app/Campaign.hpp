#pragma once

#include <iosfwd>

#include "engine/registry/Registry.hpp"
#include "engine/runner/RunOptions.hpp"

// Plays Level01 to Level12 in order with the autopilot on one prefs store, each level loaded
// by name and given `options.frames` frames, and writes a table of the results to `out`.
// Returns 0 when every level was won, 1 otherwise or when the content is faulty.
int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err);
