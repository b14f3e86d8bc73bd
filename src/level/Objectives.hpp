#pragma once

#include <string_view>

// What a level asks of the player and how long it gives, by build index.
struct Objective {
  std::string_view text;
  float levelTime;  // seconds
};

// Null outside build indices 1 to 14; such a level keeps its authored text.
const Objective* objectiveFor(int buildIndex);

// The time limit of a build index without an objective.
inline constexpr float kDefaultLevelTime = 520.0f;
