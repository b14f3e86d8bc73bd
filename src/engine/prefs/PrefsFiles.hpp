#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// The files SQLite keeps for one database, and moving them aside together.

// `file` with `suffix` appended to its name.
std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix);
// Anything at the path counts, even a dangling link: renaming onto it would replace it.
bool occupied(const std::filesystem::path& path);
// True when a write-ahead log with content lies beside `file`: the file alone is then not the
// whole database.
bool hasPendingLog(const std::filesystem::path& file);
// A name beside `file` that nothing uses yet: `file`.corrupt-YYYYMMDD-HHMMSS, with a counter
// when two moves fall in one second.
std::filesystem::path asideName(const std::filesystem::path& file);
// Renames `file` and its journals to `to`; on failure nothing has moved.
std::error_code moveAside(const std::filesystem::path& file, const std::filesystem::path& to);
