#pragma once

#include <iosfwd>

#include "engine/registry/Registry.hpp"
#include "engine/runner/RunOptions.hpp"

class Autopilot;
class GameSession;

// Plays the twelve levels through the game's own menus, from the splash at build index 0, on
// one prefs store: each level is reached by the buttons the screens offer and played by the
// autopilot within `options.frames` frames, its Next button leads on. After Level12 it opens
// the equipment store. Writes a table of the results and the cash the store shows to `out`.
// Returns 0 when every level was won, 1 otherwise or when the content is faulty.
int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err);

// The same on an open session, from whatever screen it is on, `autopilot` playing the levels:
// one table row a level to `out`, the header included. The campaign stops at the first level
// not won (the next one stays locked) and at menus that lead nowhere, saying why on `err`.
// The log is cleared before each later level, so a session that plays on and on keeps one
// level's lines. Returns as runCampaign.
int playCampaign(GameSession& session, Autopilot& autopilot, long frames, std::ostream& out,
                 std::ostream& err);

// Frames the menus get to lead to the next level or the store, splash and loads included.
inline constexpr long kMenuFrames = 3600;
