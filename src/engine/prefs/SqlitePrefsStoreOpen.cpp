// Opening the preferences file: what the store may do with a file depends on why it cannot use
// it. Only a file SQLite finds damaged, or one that is not a preferences database, is moved
// aside and replaced. A healthy file that cannot be written keeps what it holds: the store runs
// on the values it read and tries the file again later. A file that could not be read at all,
// or that another program holds, is left alone for the session, since writing to it could
// overwrite progress the store never saw.

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/prefs/PrefsFiles.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kBusyStepMs = 5;

constexpr std::string_view kMemoryOnly = "; preferences will not be saved this session";

bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only SQLite's own verdict makes a file damaged; trouble reading it (permissions, a failing
// disk) says nothing about its content.
bool isCorrupt(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What SQLite reports when it cannot create or grow the files it keeps beside the database in
// order to read it, as in a read-only folder or on a full disk: the file itself may be fine.
bool sideFilesFailed(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
         primary == SQLITE_FULL;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// A URI naming `file`, opened read-only with no locking and no write-ahead log. Every byte
// outside the unreserved set is escaped, so no character of the path can add a parameter.
std::string immutableUri(const fs::path& file) {
  constexpr std::string_view kPlain = "-._~/";
  std::string out = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || kPlain.find(static_cast<char>(c)) != std::string_view::npos)
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out + "?immutable=1";
}

// Long values would swamp the log line they appear in.
std::string shortened(std::string text) {
  constexpr std::size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::openInMemory(Log& log) {
  return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(log));
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const fs::path& file, Log& log) {
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(log));
  SqlitePrefsStore& s = *store;
  s.file_ = file;
  const std::string where = file.string();
  auto memoryOnly = [&](std::string line) {
    s.saving_ = Saving::MemoryOnly;
    log.write(line + std::string(kMemoryOnly));
  };
  auto retrying = [&](std::string line) {
    s.saving_ = Saving::Retrying;
    s.retry_.failed();
    log.write(line + "; keeping preferences in memory until it can be written");
  };

  const std::optional<OpenFailure> failure = s.attach(Loaded::Replace);
  if (!failure) {
    s.saving_ = Saving::ToFile;
    return store;
  }
  switch (failure->fault) {
    case Fault::Busy:
      memoryOnly(
          fmt::format("prefs: {} is in use by another program ({})", where, failure->reason));
      return store;
    case Fault::Unreadable:
      memoryOnly(
          fmt::format("prefs: could not read {} ({}); left it as it is", where, failure->reason));
      return store;
    case Fault::Unwritable:
      retrying(
          fmt::format("prefs: could not write {} ({}); left it as it is", where, failure->reason));
      return store;
    case Fault::Corrupt:
      break;
  }

  const fs::path aside = asideName(file);
  if (const std::error_code moveError = moveAside(file, aside)) {
    memoryOnly(fmt::format("prefs: could not read {} ({}) nor move it aside ({})", where,
                           failure->reason, moveError.message()));
    return store;
  }
  const std::string moved = fmt::format("prefs: could not read {} ({}); moved it to {}", where,
                                        failure->reason, aside.string());
  if (const std::optional<OpenFailure> again = s.attach(Loaded::Replace)) {
    const std::string line =
        fmt::format("{} but could not create a new one ({})", moved, again->reason);
    if (again->fault == Fault::Unwritable)
      retrying(line);
    else
      memoryOnly(line);
    return store;
  }
  s.saving_ = Saving::ToFile;
  log.write(moved + " and started with empty preferences");
  return store;
}

std::optional<SqlitePrefsStore::OpenFailure> SqlitePrefsStore::attach(Loaded loaded) {
  busyBudgetMs_ = kOpenBusyBudgetMs;
  readOnlyReason_.clear();
  std::optional<OpenFailure> failure = [&]() -> std::optional<OpenFailure> {
    bool hasTable = false;
    if (auto f = inspect(hasTable)) return f;
    Values read;
    if (hasTable) {
      if (auto f = load(read, loaded == Loaded::Replace)) return f;
    }
    // What was read stands even when the file then turns out not to be writable.
    if (loaded == Loaded::Replace) {
      values_ = std::move(read);
    } else {
      // Keys this session has not seen join; the session's own values win.
      for (auto& [key, entry] : read)
        values_.try_emplace(key, entry);
    }
    return prepareWriting(!hasTable);
  }();
  busyBudgetMs_ = 0;
  if (failure) detach();
  return failure;
}

std::optional<SqlitePrefsStore::OpenFailure> SqlitePrefsStore::inspect(bool& hasTable) {
  // A file missing so far holds nothing to lose: failing to create it only delays saving.
  const bool existed = occupied(file_);
  auto fail = [&](int rc, std::string reason) {
    const Fault fault = isBusy(rc)      ? Fault::Busy
                        : isCorrupt(rc) ? Fault::Corrupt
                        : existed       ? Fault::Unreadable
                                        : Fault::Unwritable;
    return std::optional<OpenFailure>(OpenFailure{fault, std::move(reason)});
  };

  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  if (ec)
    return fail(SQLITE_CANTOPEN, fmt::format("could not create folder {} ({})",
                                             file_.parent_path().string(), ec.message()));

  auto openAs = [&](const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // A handle comes back even on failure, to read the message from.
    db_.reset(raw);
    if (rc == SQLITE_OK) {
      sqlite3_busy_handler(db_.get(), &SqlitePrefsStore::onBusy, this);
      // Until the file has passed inspection, closing must not checkpoint: that would fold
      // its write-ahead log into it and delete the log, changing the very files we may move
      // aside.
      sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    return rc;
  };
  // The first read checks the header, so this is where a file that is not a database fails;
  // pages the table scan never touches, such as the key index, are checked here too.
  auto quickCheck = [&](std::string& verdict) {
    Statement check;
    int rc = prepare("PRAGMA quick_check(1)", check);
    if (rc == SQLITE_OK && (rc = step(check.get())) == SQLITE_ROW) {
      verdict = columnText(check.get(), 0);
      rc = SQLITE_OK;
    }
    return rc;
  };

  int rc = openAs(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (rc != SQLITE_OK) return fail(rc, lastError());
  std::string verdict;
  rc = quickCheck(verdict);
  // Without a write-ahead log beside it the file alone is the database, and it can be read
  // without the shared-memory file that a read-only folder or a full disk denies SQLite.
  if (sideFilesFailed(rc) && existed && !hasPendingLog(file_)) {
    const std::string why = lastError();
    if ((rc = openAs(immutableUri(file_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) != SQLITE_OK)
      return fail(rc, why);
    rc = quickCheck(verdict);
    readOnlyReason_ = fmt::format("{} on creating the files SQLite keeps beside it", why);
  }
  if (rc != SQLITE_OK) return fail(rc, lastError());
  // The verdict may span lines; a log line must not.
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  if (verdict != "ok") return fail(SQLITE_CORRUPT, verdict);

  std::vector<std::string> columns;
  Statement info;
  if ((rc = prepare("PRAGMA table_info(prefs)", info)) != SQLITE_OK) return fail(rc, lastError());
  while ((rc = step(info.get())) == SQLITE_ROW) {
    std::string type = columnText(info.get(), 2);
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
    columns.push_back(
        fmt::format("{} {}{}", columnText(info.get(), 1), type, primaryKey ? " PRIMARY KEY" : ""));
  }
  if (rc != SQLITE_DONE) return fail(rc, lastError());
  const std::vector<std::string> expected = {"key TEXT PRIMARY KEY", "value INTEGER"};
  if (!columns.empty() && columns != expected)
    return fail(SQLITE_CORRUPT, fmt::format("table prefs has columns ({}) instead of ({})",
                                            fmt::join(columns, ", "), fmt::join(expected, ", ")));
  hasTable = !columns.empty();
  if (hasTable) return std::nullopt;

  // An empty database is one we created and did not get to fill; one holding anything else
  // belongs to some other program and is not ours to write into.
  std::vector<std::string> others;
  Statement schema;
  if ((rc = prepare("SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite%' ORDER BY name",
                    schema)) != SQLITE_OK)
    return fail(rc, lastError());
  while ((rc = step(schema.get())) == SQLITE_ROW)
    others.push_back(columnText(schema.get(), 0));
  if (rc != SQLITE_DONE) return fail(rc, lastError());
  if (!others.empty())
    return fail(SQLITE_NOTADB, fmt::format("not a preferences database: it holds {} but no "
                                           "table prefs",
                                           fmt::join(others, ", ")));
  return std::nullopt;
}

std::optional<SqlitePrefsStore::OpenFailure> SqlitePrefsStore::load(Values& out, bool report) {
  // Everything loaded is read, so an error here is a damaged page or trouble reading.
  auto fail = [&](int rc) {
    return std::optional<OpenFailure>(OpenFailure{isBusy(rc)      ? Fault::Busy
                                                  : isCorrupt(rc) ? Fault::Corrupt
                                                                  : Fault::Unreadable,
                                                  lastError()});
  };
  Statement rows;
  int rc = prepare("SELECT key, value, quote(key), quote(value) FROM prefs", rows);
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    const bool textKey = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    const bool intValue =
        sqlite3_column_type(row, 1) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX;
    if (textKey && intValue) {
      out.try_emplace(columnText(row, 0), Entry{static_cast<int>(value), false});
      continue;
    }
    // The row stays in the file untouched; the key reads 0 until the game writes it.
    if (report)
      log_.write(fmt::format(
          "prefs: skipped key {} in {}: {}", shortened(columnText(row, 2)), file_.string(),
          textKey
              ? fmt::format("its value {} is not a 32-bit integer", shortened(columnText(row, 3)))
              : std::string("a key must be text")));
  }
  if (rc != SQLITE_DONE) return fail(rc);
  return std::nullopt;
}

std::optional<SqlitePrefsStore::OpenFailure> SqlitePrefsStore::prepareWriting(bool createTable) {
  // The file has passed inspection, so whatever fails from here on leaves it usable.
  auto fail = [&](int rc, std::string reason) {
    return std::optional<OpenFailure>(
        OpenFailure{isBusy(rc) ? Fault::Busy : Fault::Unwritable, std::move(reason)});
  };
  if (sqlite3_db_readonly(db_.get(), "main") == 1)
    return fail(SQLITE_READONLY,
                readOnlyReason_.empty() ? std::string("the file is read-only") : readOnlyReason_);
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  int rc = SQLITE_OK;
  // FULL makes every commit durable before commit() returns.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
    if ((rc = runOnce(pragma)) != SQLITE_OK) return fail(rc, lastError());
  }
  if (createTable) {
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

  // Another program in the middle of a write holds the lock every commit needs; finding that
  // out now, once, spares every frame a failed save.
  rc = step(begin_.get());
  const std::string why = lastError();
  sqlite3_reset(begin_.get());
  if (rc != SQLITE_DONE) return fail(rc, why);
  std::string failure;
  if (!run(rollback_.get(), failure)) return fail(SQLITE_ERROR, failure);
  return std::nullopt;
}

void SqlitePrefsStore::detach() {
  rollback_.reset();
  commit_.reset();
  upsert_.reset();
  begin_.reset();
  db_.reset();
}

bool SqlitePrefsStore::reattach() {
  if (!retry_.due()) return false;
  if (attach(Loaded::Keep)) {
    retry_.failed();
    return false;
  }
  return true;
}

int SqlitePrefsStore::onBusy(void* self, int attempts) {
  auto* store = static_cast<SqlitePrefsStore*>(self);
  if (attempts * kBusyStepMs >= store->busyBudgetMs_) return 0;
  ++store->busyWaits_;
  sqlite3_sleep(kBusyStepMs);
  return 1;
}
