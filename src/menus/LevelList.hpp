#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

// The level scenes are "Level" and two digits: "Level01" to "Level12".
inline std::string levelSceneName(int level) {
  char name[16];
  std::snprintf(name, sizeof name, "Level%02d", level);
  return name;
}

// The unlock rule of both level screens: list positions 0 to "opll" inclusive, cut at the end
// of the list; a negative value unlocks nothing.
inline size_t unlockedCount(int opll, size_t listSize) {
  if (opll < 0) return 0;
  return std::min(static_cast<size_t>(opll) + 1, listSize);
}
