#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a run of the game is started with, headless or in a window.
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
  // Adds every object's world pose and every component's state to the dump.
  bool dumpState = false;
  // Echo log lines as they are written.
  bool echoLog = false;
};
