#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.hpp"
#include "platform/PrefsStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

// Preferences kept in a map for reads; commit() writes the changed ones to an SQLite file. A
// file that cannot be used is moved aside, never deleted; when no file can be used at all the
// store keeps working in memory so the game still runs.
class SqlitePrefsStore final : public PrefsStore {
 public:
  // Never null. Creates the file and its folder when missing.
  static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& file, Log& log);
  // A store without a file, for tests and tools; nothing is saved.
  static std::unique_ptr<SqlitePrefsStore> openInMemory(Log& log);

  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;
  // Commits what is still unsaved.
  ~SqlitePrefsStore() override;

  int read(std::string_view key) const override;
  void write(std::string_view key, int value) override;

  // Saves every value changed since the last successful commit in one transaction. Costs
  // nothing when nothing changed; after a failure the values stay pending for the next call.
  void commit();
  // Every key with its value, sorted by key.
  std::vector<std::pair<std::string, int>> entries() const;
  // SQL statements run against the file so far, opening included.
  std::size_t statementsExecuted() const { return statementsExecuted_; }
  // False when the store could not use a file and keeps values in memory only.
  bool persistent() const { return db_ != nullptr; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const noexcept;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
  };
  using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  struct Entry {
    int value = 0;
    bool dirty = false;
  };
  // Lets read() and write() look a std::string_view up without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  // Why a file could not be used.
  struct OpenFailure {
    // Another connection holds a lock: the file is fine, so it must not be moved aside.
    bool busy = false;
    std::string reason;
  };

  explicit SqlitePrefsStore(Log& log) : log_(log) {}

  // Opens, checks and loads the file; on failure the store is left without a database.
  std::optional<OpenFailure> attach(const std::filesystem::path& file);
  void detach();
  int prepare(const char* sql, Statement& out, unsigned flags = 0);
  int step(sqlite3_stmt* statement);
  // Runs a prepared statement to completion and resets it; on failure fills `failure`.
  bool run(sqlite3_stmt* statement, std::string& failure);
  // Prepares and runs a one-off statement; an SQLite result code.
  int runOnce(const char* sql);
  std::string lastError() const;

  Log& log_;
  std::filesystem::path file_;
  Values values_;
  // Element pointers stay valid across rehashing, and keys are never erased.
  std::vector<Values::value_type*> dirty_;
  DbHandle db_;
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
  std::size_t statementsExecuted_ = 0;
  // Commits failed in a row; only the first of a run is logged, so a full disk does not
  // flood the log every frame.
  int failedCommits_ = 0;
};
