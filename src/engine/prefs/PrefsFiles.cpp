#include "engine/prefs/PrefsFiles.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace fs = std::filesystem;

namespace {

// SQLite keeps these beside the database; they belong to it and move with it.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

bool occupied(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool hasPendingLog(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(withSuffix(file, "-wal"), ec);
  return !ec && size > 0;
}

fs::path asideName(const fs::path& file) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  const std::string base = fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", file.string(), local);
  auto taken = [](const fs::path& candidate) {
    return occupied(candidate) ||
           std::any_of(std::begin(kJournalSuffixes), std::end(kJournalSuffixes),
                       [&](const char* suffix) { return occupied(withSuffix(candidate, suffix)); });
  };
  fs::path candidate = base;
  for (int n = 2; taken(candidate); ++n)
    candidate = fmt::format("{}-{}", base, n);
  return candidate;
}

// Journals go first, so a stale write-ahead log never ends up beside the fresh database;
// on failure the renames already done are undone and the file stays where it was.
std::error_code moveAside(const fs::path& file, const fs::path& to) {
  std::vector<std::pair<fs::path, fs::path>> moved;
  auto undo = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ignored;
      fs::rename(it->second, it->first, ignored);
    }
  };
  std::error_code ec;
  for (const char* suffix : kJournalSuffixes) {
    const fs::path from = withSuffix(file, suffix);
    if (!occupied(from)) continue;
    fs::rename(from, withSuffix(to, suffix), ec);
    if (ec) {
      undo();
      return ec;
    }
    moved.emplace_back(from, withSuffix(to, suffix));
  }
  fs::rename(file, to, ec);
  if (ec) undo();
  return ec;
}
