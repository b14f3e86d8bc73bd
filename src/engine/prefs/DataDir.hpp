#pragma once

#include <filesystem>

inline constexpr const char* kPrefsFileName = "prefs.sqlite";

// Where the game keeps its saved data: $XDG_DATA_HOME/firetruck, else
// $HOME/.local/share/firetruck, else ./firetruck-data.
std::filesystem::path defaultDataDir();
