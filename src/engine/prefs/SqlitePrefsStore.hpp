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

#include "engine/prefs/RetrySchedule.hpp"
#include "platform/Log.hpp"
#include "platform/PrefsStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

// Preferences kept in a map for reads; commit() writes the changed ones to an SQLite file.
// Only a file that SQLite finds damaged, or that is not a preferences database, is moved aside
// (never deleted). A healthy file that cannot be written now (read-only, disk full) is kept
// as it is while the store runs on what it read, retrying the save later; a file another
// program holds locked is left alone for the session. Either way the game keeps running.
class SqlitePrefsStore final : public PrefsStore {
 public:
  // Never null. Creates the file and its folder when missing.
  static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& file, Log& log);
  // A store without a file, for tests and tools; nothing is saved.
  static std::unique_ptr<SqlitePrefsStore> openInMemory(Log& log);

  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;
  // Tries once more to save what is still unsaved, riding out a brief lock, and logs what
  // could not be.
  ~SqlitePrefsStore() override;

  int read(std::string_view key) const override;
  void write(std::string_view key, int value) override;

  // Saves every value changed since the last successful commit in one transaction. Costs
  // nothing when nothing changed; after a failure the values stay pending and later calls
  // retry, ever less often while the failures go on. Never waits for another program's lock.
  void commit();
  // Every key with its value, sorted by key.
  std::vector<std::pair<std::string, int>> entries() const;
  // SQL statements run against the file so far, opening included.
  std::size_t statementsExecuted() const { return statementsExecuted_; }
  enum class Saving {
    // Changes reach the file.
    ToFile,
    // The file cannot be written just now; changes wait in memory and later commits retry.
    Retrying,
    // No file, or one this session must not touch; changes live in memory only.
    MemoryOnly,
  };
  Saving saving() const { return saving_; }
  // True while changes reach the file.
  bool persistent() const { return saving() == Saving::ToFile; }
  // Times a statement waited for another connection's lock.
  std::size_t busyWaits() const { return busyWaits_; }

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

  // Why a file could not be used, which decides what may be done with it.
  enum class Fault {
    // Another connection holds a lock: the file is fine and someone else is using it.
    Busy,
    // Damaged, or not a preferences database: it may be moved aside.
    Corrupt,
    // Read, but it cannot be written now: what was read stands, and writing is retried.
    Unwritable,
    // It could not even be read: writing to it could overwrite progress never seen.
    Unreadable,
  };
  struct OpenFailure {
    Fault fault;
    std::string reason;
  };
  // What to do with values already in memory when a file is attached.
  enum class Loaded { Replace, Keep };

  // How long opening and closing may wait for another connection's lock: long enough to ride
  // out a backup tool briefly holding the file. A frame's commit never waits; a lock then is a
  // failed save, retried later.
  static constexpr int kOpenBusyBudgetMs = 100;

  explicit SqlitePrefsStore(Log& log) : log_(log) {}

  // Opens, checks and loads the file; on failure the store is left without a database.
  std::optional<OpenFailure> attach(Loaded loaded);
  // Opens the file and checks that it is an undamaged preferences database; `hasTable` says
  // whether it holds the prefs table yet.
  std::optional<OpenFailure> inspect(bool& hasTable);
  // Reads every usable row; a wrong-typed row is skipped, with a log line naming its key when
  // `report` is set.
  std::optional<OpenFailure> load(Values& out, bool report);
  // Readies an inspected file for writing and makes sure no other program holds it.
  std::optional<OpenFailure> prepareWriting(bool createTable);
  void detach();
  // Tries the file again, when due, after it could not be written at open.
  bool reattach();
  // Writes the pending changes in one transaction, whatever the retry schedule says.
  void save();
  // Says once that changes are kept in memory only.
  void reportUnsaved();
  // SQLite's busy handler: waits in short steps while the budget lasts, counting each wait.
  static int onBusy(void* self, int attempts);
  int prepare(const char* sql, Statement& out, unsigned flags = 0);
  int step(sqlite3_stmt* statement);
  // Runs a prepared statement to completion and resets it; on failure fills `failure`.
  bool run(sqlite3_stmt* statement, std::string& failure);
  // Prepares and runs a one-off statement; an SQLite result code.
  int runOnce(const char* sql);
  std::string lastError() const;

  Log& log_;
  // Empty for a store that never had a file.
  std::filesystem::path file_;
  Saving saving_ = Saving::MemoryOnly;
  // Set while attaching when the file could only be read as it stands, saying why.
  std::string readOnlyReason_;
  Values values_;
  // Element pointers stay valid across rehashing, and keys are never erased.
  std::vector<Values::value_type*> dirty_;
  DbHandle db_;
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
  std::size_t statementsExecuted_ = 0;
  std::size_t busyWaits_ = 0;
  // How long a statement may wait for another connection's lock just now.
  int busyBudgetMs_ = 0;
  // Failed saves in a row; only the first of a run is logged, so a full disk does not flood
  // the log.
  RetrySchedule retry_;
  // Logged once, so changes kept in memory only are never lost without a word.
  bool unsavedReported_ = false;
};
