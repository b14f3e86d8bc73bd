/*
 * Answers reads from memory and gathers changed entries until a commit writes them together.
 * write() marks an entry and queues a pointer to it in dirty_; commit() decides whether an attempt
 * is due, and save() runs the prepared statements through run() and step(). Entries leave dirty_
 * only after a successful save, or when there is no file to save to, so a failed save can simply
 * be repeated.
 */
#include "engine/prefs/SqlitePrefsStore.hpp"

#include <sqlite3.h>

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

void SqlitePrefsStore::DbCloser::operator()(sqlite3* db) const noexcept {
  // Unlike sqlite3_close, this form tolerates statements not yet finalized and defers the close
  // until they are.
  sqlite3_close_v2(db);
}

void SqlitePrefsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

SqlitePrefsStore::~SqlitePrefsStore() {
  if (dirty_.empty() || file_.empty()) return;
  // The last chance to save: try whatever the retry schedule says, and wait out a brief lock.
  if (saving_ != Saving::MemoryOnly) {
    // attach() returns a failure or nothing, so the negation means success. Keep preserves the
    // unsaved values over those in the file.
    if (db_ || !attach(Loaded::Keep)) {
      busyBudgetMs_ = kOpenBusyBudgetMs;
      save();
    }
  }
  if (!dirty_.empty())
    log_.write(fmt::format("prefs: {} changed preferences were lost on closing {}", dirty_.size(),
                           file_.string()));
}

int SqlitePrefsStore::read(std::string_view key) const {
  const auto it = values_.find(key);
  // An unknown key reads as 0, yet writing 0 to it still creates an entry and queues it.
  return it == values_.end() ? 0 : it->second.value;
}

void SqlitePrefsStore::write(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.value == value) return;
  if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
  Entry& entry = it->second;
  entry.value = value;
  // The flag keeps an entry in dirty_ once: writing 1, then 2 before a commit queues it once and
  // saves 2.
  if (!entry.dirty) {
    entry.dirty = true;
    dirty_.push_back(&*it);
  }
}

void SqlitePrefsStore::commit() {
  if (dirty_.empty()) return;
  // A store that never had a file has nowhere to save and nothing to lose.
  if (file_.empty()) {
    for (Values::value_type* changed : dirty_)
      changed->second.dirty = false;
    dirty_.clear();
    return;
  }
  if (saving_ == Saving::MemoryOnly) {
    reportUnsaved();
    return;
  }
  // Without a database there are no statements to run, so save() must wait until reattach()
  // succeeds.
  const bool due = db_ ? retry_.due() : reattach();
  if (due) save();
}

void SqlitePrefsStore::save() {
  std::string failure;
  if (run(begin_.get(), failure)) {
    for (const Values::value_type* changed : dirty_) {
      // SQLITE_STATIC makes SQLite use the key's bytes in place; they stay put because the map
      // node outlives the step.
      sqlite3_bind_text(upsert_.get(), 1, changed->first.data(),
                        static_cast<int>(changed->first.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert_.get(), 2, changed->second.value);
      if (!run(upsert_.get(), failure)) break;
    }
    if (failure.empty()) run(commit_.get(), failure);
  }
  // Whatever failed, an open transaction must not swallow the next frame's commit.
  if (!sqlite3_get_autocommit(db_.get())) {
    // Autocommit is off only inside a transaction, so this is skipped if BEGIN failed or SQLite
    // already rolled back. The separate string keeps the original reason for the log.
    std::string ignored;
    run(rollback_.get(), ignored);
  }
  if (!failure.empty()) {
    // Tested before failed() counts this attempt, so zero means the first failure in a row.
    if (retry_.failures() == 0)
      log_.write(fmt::format(
          "prefs: could not save {} changed preferences to {} ({}); keeping them in memory and "
          "retrying later",
          dirty_.size(), file_.string(), failure));
    retry_.failed();
    saving_ = Saving::Retrying;
    return;
  }
  if (retry_.failures() > 0)
    log_.write(fmt::format("prefs: saved {} again after {} failed attempt{}", file_.string(),
                           retry_.failures(), retry_.failures() == 1 ? "" : "s"));
  retry_.succeeded();
  saving_ = Saving::ToFile;
  for (Values::value_type* changed : dirty_)
    changed->second.dirty = false;
  dirty_.clear();
}

void SqlitePrefsStore::reportUnsaved() {
  if (unsavedReported_) return;
  unsavedReported_ = true;
  std::vector<std::string_view> keys;
  for (const Values::value_type* changed : dirty_)
    keys.push_back(changed->first);
  log_.write(
      fmt::format("prefs: not saving changed preferences ({}) to {}; they last until the "
                  "game closes",
                  fmt::join(keys, ", "), file_.string()));
}

std::vector<std::pair<std::string, int>> SqlitePrefsStore::entries() const {
  std::vector<std::pair<std::string, int>> out;
  out.reserve(values_.size());
  for (const auto& [key, entry] : values_)
    out.emplace_back(key, entry.value);
  // The map has no useful order; its keys are unique, so values never decide the sort.
  std::sort(out.begin(), out.end());
  return out;
}

int SqlitePrefsStore::prepare(const char* sql, Statement& out, unsigned flags) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr);
  // On a failed prepare raw stays null, leaving out empty.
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
  // Fetched before the reset, since later calls on the connection can replace the message. A
  // statement that returns a row also counts as failed here.
  if (rc != SQLITE_DONE) failure = lastError();
  // Needed even after a failure: a statement must be reset before new values can be bound for the
  // next entry.
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

int SqlitePrefsStore::runOnce(const char* sql) {
  Statement statement;
  int rc = prepare(sql, statement);
  if (rc != SQLITE_OK) return rc;
  // Rows are discarded; a statement yielding three rows takes four steps but counts as one
  // execution.
  while ((rc = step(statement.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string SqlitePrefsStore::lastError() const {
  return sqlite3_errmsg(db_.get());
}
