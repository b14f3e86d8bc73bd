#include "engine/prefs/DataDir.hpp"

#include <cstdlib>

namespace {

// Empty and relative values count as unset: a relative folder would move with the working
// directory, and the saved data would seem to vanish.
const char* absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::filesystem::path defaultDataDir() {
  if (const char* dataHome = absoluteEnv("XDG_DATA_HOME"))
    return std::filesystem::path(dataHome) / "firetruck";
  if (const char* home = absoluteEnv("HOME"))
    return std::filesystem::path(home) / ".local" / "share" / "firetruck";
  return std::filesystem::path(".") / "firetruck-data";
}
