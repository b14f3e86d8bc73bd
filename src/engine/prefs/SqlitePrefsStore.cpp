#include "engine/prefs/SqlitePrefsStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <ctime>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace fs = std::filesystem;

namespace {

// Long enough to ride out a backup tool briefly holding the file, short enough not to stall a
// frame noticeably when another copy of the game keeps it locked.
constexpr int kBusyTimeoutMs = 100;

constexpr std::string_view kMemoryOnly = "; preferences will not be saved this session";

// SQLite keeps these beside the database; they belong to it and move with it.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// Anything at the path counts, even a dangling link: renaming onto it would replace it.
bool occupied(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A lock held by someone else says nothing about the file's health.
bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// A name beside `file` that nothing uses yet; the counter keeps two moves in one second apart.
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

}  // namespace

void SqlitePrefsStore::DbCloser::operator()(sqlite3* db) const noexcept {
  sqlite3_close_v2(db);
}

void SqlitePrefsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::openInMemory(Log& log) {
  return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(log));
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const fs::path& file, Log& log) {
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(log));
  const std::string where = file.string();

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log.write(fmt::format("prefs: could not create folder {} ({}){}", file.parent_path().string(),
                          ec.message(), kMemoryOnly));
    return store;
  }

  const bool existed = occupied(file);
  const std::optional<OpenFailure> failure = store->attach(file);
  if (!failure) return store;
  if (failure->busy || !existed) {
    log.write(fmt::format("prefs: could not open {} ({}){}", where, failure->reason, kMemoryOnly));
    return store;
  }

  const fs::path aside = asideName(file);
  if (const std::error_code moveError = moveAside(file, aside)) {
    log.write(fmt::format("prefs: could not read {} ({}) nor move it aside ({}){}", where,
                          failure->reason, moveError.message(), kMemoryOnly));
    return store;
  }
  if (const std::optional<OpenFailure> again = store->attach(file)) {
    log.write(
        fmt::format("prefs: could not read {} ({}); moved it to {} but could not create a "
                    "new one ({}){}",
                    where, failure->reason, aside.string(), again->reason, kMemoryOnly));
    return store;
  }
  log.write(fmt::format(
      "prefs: could not read {} ({}); moved it to {} and started with empty preferences", where,
      failure->reason, aside.string()));
  return store;
}

std::optional<SqlitePrefsStore::OpenFailure> SqlitePrefsStore::attach(const fs::path& file) {
  auto fail = [this](int rc, std::string reason) {
    detach();
    return std::optional<OpenFailure>(OpenFailure{isBusy(rc), std::move(reason)});
  };

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A handle comes back even on failure, to read the message from.
  db_.reset(raw);
  if (rc != SQLITE_OK) return fail(rc, lastError());
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  // Until the file has passed inspection, closing must not checkpoint: that would fold its
  // write-ahead log into it and delete the log, changing the very files we may move aside.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Everything up to the load only reads. The first read checks the header, so this is where a
  // file that is not a database fails; pages the table scan never touches, such as the key
  // index, are checked here too.
  {
    Statement check;
    if ((rc = prepare("PRAGMA quick_check(1)", check)) != SQLITE_OK) return fail(rc, lastError());
    if ((rc = step(check.get())) != SQLITE_ROW) return fail(rc, lastError());
    if (const std::string verdict = columnText(check.get(), 0); verdict != "ok")
      return fail(SQLITE_CORRUPT, verdict);
  }

  std::vector<std::string> columns;
  {
    Statement info;
    if ((rc = prepare("PRAGMA table_info(prefs)", info)) != SQLITE_OK) return fail(rc, lastError());
    while ((rc = step(info.get())) == SQLITE_ROW) {
      std::string type = columnText(info.get(), 2);
      std::transform(type.begin(), type.end(), type.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
      columns.push_back(fmt::format("{} {}{}", columnText(info.get(), 1), type,
                                    primaryKey ? " PRIMARY KEY" : ""));
    }
    if (rc != SQLITE_DONE) return fail(rc, lastError());
  }
  const std::vector<std::string> expected = {"key TEXT PRIMARY KEY", "value INTEGER"};
  if (!columns.empty() && columns != expected)
    return fail(SQLITE_OK, fmt::format("table prefs has columns ({}) instead of ({})",
                                       fmt::join(columns, ", "), fmt::join(expected, ", ")));

  Values loaded;
  if (!columns.empty()) {
    Statement rows;
    if ((rc = prepare("SELECT key, value FROM prefs", rows)) != SQLITE_OK)
      return fail(rc, lastError());
    while ((rc = step(rows.get())) == SQLITE_ROW) {
      const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
      if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
          sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER || value < INT_MIN ||
          value > INT_MAX)
        return fail(SQLITE_OK, "table prefs holds a row that is not a text key and a 32-bit value");
      loaded.try_emplace(columnText(rows.get(), 0), Entry{static_cast<int>(value), false});
    }
    if (rc != SQLITE_DONE) return fail(rc, lastError());
  }

  // The file passed inspection; from here on it is written to.
  if (sqlite3_db_readonly(db_.get(), "main") == 1) return fail(SQLITE_READONLY, "read-only file");
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // FULL makes every commit durable before commit() returns.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
    if ((rc = runOnce(pragma)) != SQLITE_OK) return fail(rc, lastError());
  }
  if (columns.empty()) {
    rc = runOnce("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    if (rc != SQLITE_OK) return fail(rc, lastError());
  }

  // Prepared once here, so a commit per frame never parses SQL.
  constexpr unsigned kKept = SQLITE_PREPARE_PERSISTENT;
  if ((rc = prepare("BEGIN IMMEDIATE", begin_, kKept)) != SQLITE_OK ||
      (rc = prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    upsert_, kKept)) != SQLITE_OK ||
      (rc = prepare("COMMIT", commit_, kKept)) != SQLITE_OK ||
      (rc = prepare("ROLLBACK", rollback_, kKept)) != SQLITE_OK)
    return fail(rc, lastError());

  values_ = std::move(loaded);
  file_ = file;
  return std::nullopt;
}

void SqlitePrefsStore::detach() {
  rollback_.reset();
  commit_.reset();
  upsert_.reset();
  begin_.reset();
  db_.reset();
}

SqlitePrefsStore::~SqlitePrefsStore() {
  commit();
  if (!dirty_.empty())
    log_.write(fmt::format("prefs: {} changed preferences were lost on closing {}", dirty_.size(),
                           file_.string()));
}

int SqlitePrefsStore::read(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second.value;
}

void SqlitePrefsStore::write(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.value == value) return;
  if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
  Entry& entry = it->second;
  entry.value = value;
  if (!entry.dirty) {
    entry.dirty = true;
    dirty_.push_back(&*it);
  }
}

void SqlitePrefsStore::commit() {
  if (dirty_.empty()) return;
  std::string failure;
  if (db_) {
    if (run(begin_.get(), failure)) {
      for (const Values::value_type* changed : dirty_) {
        sqlite3_bind_text(upsert_.get(), 1, changed->first.data(),
                          static_cast<int>(changed->first.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_.get(), 2, changed->second.value);
        if (!run(upsert_.get(), failure)) break;
      }
      if (failure.empty()) run(commit_.get(), failure);
    }
    // Whatever failed, an open transaction must not swallow the next frame's commit.
    if (!sqlite3_get_autocommit(db_.get())) {
      std::string ignored;
      run(rollback_.get(), ignored);
    }
  }
  if (!failure.empty()) {
    if (failedCommits_++ == 0)
      log_.write(
          fmt::format("prefs: could not save {} changed preferences to {} ({}); retrying "
                      "every frame",
                      dirty_.size(), file_.string(), failure));
    return;
  }
  if (failedCommits_ > 0) {
    log_.write(fmt::format("prefs: saved {} again after {} failed attempts", file_.string(),
                           failedCommits_));
    failedCommits_ = 0;
  }
  for (Values::value_type* changed : dirty_)
    changed->second.dirty = false;
  dirty_.clear();
}

std::vector<std::pair<std::string, int>> SqlitePrefsStore::entries() const {
  std::vector<std::pair<std::string, int>> out;
  out.reserve(values_.size());
  for (const auto& [key, entry] : values_)
    out.emplace_back(key, entry.value);
  std::sort(out.begin(), out.end());
  return out;
}

int SqlitePrefsStore::prepare(const char* sql, Statement& out, unsigned flags) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr);
  out.reset(raw);
  return rc;
}

int SqlitePrefsStore::step(sqlite3_stmt* statement) {
  // Counts executions, not rows: only a step that starts a statement counts.
  if (!sqlite3_stmt_busy(statement)) ++statementsExecuted_;
  return sqlite3_step(statement);
}

bool SqlitePrefsStore::run(sqlite3_stmt* statement, std::string& failure) {
  const int rc = step(statement);
  if (rc != SQLITE_DONE) failure = lastError();
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

int SqlitePrefsStore::runOnce(const char* sql) {
  Statement statement;
  int rc = prepare(sql, statement);
  if (rc != SQLITE_OK) return rc;
  while ((rc = step(statement.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string SqlitePrefsStore::lastError() const {
  return sqlite3_errmsg(db_.get());
}
