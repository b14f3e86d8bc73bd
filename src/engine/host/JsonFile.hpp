#pragma once

// Reading the game's JSON files (scenes, prefabs, the build list, settings) so that no file's
// contents can crash or hang the game: only regular files up to a size limit are read, and a
// document is refused, with the place named, for what the parser alone would let through or
// abort on: numbers too large for the game's numbers, keys written twice in one object and
// nesting too deep to walk.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

constexpr std::size_t kMaxJsonFileBytes = 16u << 20;
constexpr int kMaxJsonDepth = 128;

enum class FileRead { Ok, Missing, Refused };

struct FileText {
  FileRead status = FileRead::Ok;
  std::string text;
  // Why a file that exists was refused: a sentence that follows the file's name.
  std::string why;
};

// The whole text of a regular file of at most kMaxJsonFileBytes; a folder, device or pipe is
// refused without being opened for reading.
FileText readTextFile(const std::filesystem::path& file);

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
