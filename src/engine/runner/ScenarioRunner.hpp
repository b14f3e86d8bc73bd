#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry/Registry.hpp"

struct RunOptions {
  std::filesystem::path content = "content";
  // Start here instead of build index 0.
  std::optional<std::string> scene;
  // The prefs database folder; none means prefs live in memory only.
  std::optional<std::filesystem::path> dataDir;
  long frames = 600;
  int fps = 60;
  std::optional<std::filesystem::path> script;
  std::vector<std::pair<std::string, int>> prefs;
  // "-" for standard output.
  std::optional<std::string> dump;
  // Echo log lines as they are written.
  bool echoLog = false;
  // Play the level by itself (Autopilot.hpp) and end the run at its result.
  bool autopilot = false;
};

// Frames the autopilot gets for a level unless told otherwise: longer than any level's clock.
inline constexpr long kAutopilotFrames = 40000;

// Plays the game headless, frame by frame, as fast as the CPU allows. Returns the exit status:
// 0, or 1 when the content or the script is faulty (the faults go to `err`).
int runScenario(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err);

// Plays Level01 to Level12 in order with the autopilot on one prefs store, each level loaded
// by name and given `options.frames` frames, and writes a table of the results to `out`.
// Returns 0 when every level was won, 1 otherwise or when the content is faulty.
int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err);
