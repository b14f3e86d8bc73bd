#pragma once

// Reading the game's JSON files (scenes, prefabs, the build list, settings) so that no file's
// contents can crash or hang the game: files are read by readTextFile, and a document is
// refused, with the place named, for what the parser alone would let through or abort on: numbers
// too large for the game's numbers, keys written twice in one object and nesting too deep to walk.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/FileText.hpp"

constexpr int kMaxJsonDepth = 128;

struct JsonFault {
  std::string pointer;
  std::string sentence;
};

struct ParsedJson {
  // Absent when the text is not JSON at all; present with faults when it parsed but breaks a
  // rule above (every such place is listed).
  std::optional<nlohmann::json> doc;
  std::vector<JsonFault> faults;
};

ParsedJson parseJsonText(const std::string& text);

// A key as one step of a JSON pointer: "~" and "/" escaped.
std::string escapePointerKey(std::string_view key);
