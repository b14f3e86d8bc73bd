#pragma once

// Reading a whole file the engine was pointed at, so that no path can crash or hang it: only a
// regular file up to a size limit is read, in chunks (a /proc file reports no size), and a
// folder, device or pipe is refused without being opened for reading.

#include <cstddef>
#include <filesystem>
#include <string>

// The most any game file (scene, prefab, settings, script) may hold.
constexpr std::size_t kMaxGameFileBytes = 16u << 20;

enum class FileRead { Ok, Missing, Refused };

struct FileText {
  FileRead status = FileRead::Ok;
  std::string text;
  // Why a file that exists was refused: a sentence that follows the file's name.
  std::string why;
};

FileText readTextFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxGameFileBytes);
