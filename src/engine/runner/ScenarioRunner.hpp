#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry/Registry.hpp"
#include "engine/runner/RunOptions.hpp"
#include "engine/runtime/World.hpp"

class GameSession;

// Feeds a run's input in place of the script alone, and may end the run early.
class Player : public InputSource {
 public:
  virtual bool finished() const = 0;
};

// A named fact of the game's state for the dump: true, false or unknown (null).
using DumpFact = std::pair<std::string, std::optional<bool>>;

// What the application adds to a headless run; the engine knows nothing of the game's names.
struct RunHooks {
  // Plays the run, given the session and the script's events of each frame; none: the script
  // plays alone.
  std::function<std::unique_ptr<Player>(GameSession&, InputSource& scripted)> player;
  // The dump's "outcome" object.
  std::function<std::vector<DumpFact>(World&)> outcome;
};

// Plays the game headless, frame by frame, as fast as the CPU allows. Returns the exit status:
// 0, or 1 when the content or the script is faulty (the faults go to `err`).
int runScenario(const RunOptions& options, const Registry& registry, const RunHooks& hooks,
                std::ostream& out, std::ostream& err);
