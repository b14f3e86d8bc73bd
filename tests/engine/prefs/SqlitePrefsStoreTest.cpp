/*
 * Exercises a preference store against real SQLite files in a temporary folder, and the choice of
 * data folder from the environment. A test usually writes through the store and then looks at the
 * result through a second connection, a reopened store or the raw file bytes, so that the verdict
 * does not rest on the store's own account. Log lines are collected and counted, because how often
 * the store speaks is part of what is checked. Trouble comes from locks held by the second
 * connection, from damaged or foreign files, and from a substitute file layer that has to exist
 * before the store opens its file.
 */
#include "engine/prefs/SqlitePrefsStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "FaultyVfs.hpp"
#include "engine/prefs/DataDir.hpp"
#include "engine/prefs/RetrySchedule.hpp"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, int>>;
using Saving = SqlitePrefsStore::Saving;

// Copies the text of a line, since the view passed in need not outlive the call. A store may still
// log while it is being destroyed, so a test declares its log before the store.
class RecordingLog final : public Log {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// A file that cannot be opened reads as an empty string. The first-run fault cases rely on that:
// "no file yet" and "still nothing in it" compare equal.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The length is passed explicitly, so zero bytes inside `bytes` are
// written too.
void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Takes the path by value because `+=` changes it. Unlike `/`, it adds no separator:
// "prefs.sqlite" with "-wal" gives "prefs.sqlite-wal", the name SQLite uses for the log beside
// that database.
fs::path withSuffix(fs::path file, std::string_view suffix) {
  return file += suffix;
}

// Bytes no reader could take for a database, zeros included.
std::string garbage(char seed) {
  std::string bytes;
  // 37 is odd, so 256 steps visit each byte value once before the pattern repeats; seed 'a' (97)
  // starts 97, 134, 171. Different seeds give different contents, which lets a test tell two
  // damaged files apart. The length equals the page size used by the damaged-page test.
  for (int i = 0; i < 4096; ++i)
    bytes.push_back(static_cast<char>(seed + i * 37));
  return bytes;
}

// Frame ends until the store has saved, at most `limit` of them; how many it took.
int commitUntilSaved(SqlitePrefsStore& store, int limit) {
  int frames = 0;
  // The first commit is made whatever the state says, because `saving()` may still report ToFile
  // from before the latest write. A result equal to `limit` can mean saved on the last frame or
  // not saved, so callers check the state or the file as well.
  while (frames < limit && (frames == 0 || store.saving() != Saving::ToFile)) {
    store.commit();
    ++frames;
  }
  return frames;
}

// A second, independent connection: what another process sees in the file.
class Peer {
 public:
  // Creates the database if it is missing. The check is non-fatal because a fatal gtest assertion
  // returns from its function, which a constructor does not allow.
  explicit Peer(const fs::path& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              FaultyVfs::kRealVfs),
              SQLITE_OK)
        << file;
  }
  // Closing succeeds because `scalar` finalizes its statement before returning. For a temporary
  // such as `Peer(file_).exec(...)` this happens at the end of the statement, so the next line can
  // read the finished file's bytes.
  ~Peer() { sqlite3_close(db_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Runs several statements separated by semicolons and stops at the first that fails. SQLite
  // allocates the message, so it goes back through `sqlite3_free`, which accepts null on success.
  void exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  // The first column of the first row, or nothing when there is no row.
  std::optional<long long> scalar(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    std::optional<long long> out;
    // A step that fails, for example on a lock, also comes out as no value; a NULL column comes
    // out as 0.
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
      out = sqlite3_column_int64(statement, 0);
    // Ends the read as well as freeing the statement. Left open, it would keep a shared lock or an
    // old snapshot and disturb the store under test.
    sqlite3_finalize(statement);
    return out;
  }
  // The key is pasted into the SQL text, so it must not contain a single quote. A missing row
  // gives no value rather than 0, which keeps "not saved" distinct from "saved as zero".
  std::optional<long long> value(const std::string& key) {
    return scalar("SELECT value FROM prefs WHERE key = '" + key + "'");
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives a test its own folder and a path where no database exists yet. Stores are locals of the
// test body, so they close before the folder is removed and before `log_` goes away.
class PrefsFileTest : public ::testing::Test {
 protected:
  PrefsFileTest() {
    // `mkdtemp` replaces the X's in place, hence a modifiable string, and `dir_` is taken from it
    // only afterwards.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    dir_ = pattern;
    file_ = dir_ / kPrefsFileName;
  }
  ~PrefsFileTest() override {
    // The overload with an error code reports failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The caller owns the store, and destroying it saves pending writes. `open()->write("Cash",
  // 100);` is therefore a complete session: the temporary store closes at the semicolon.
  std::unique_ptr<SqlitePrefsStore> open() { return SqlitePrefsStore::open(file_, log_); }

  // Databases moved aside next to `file`, oldest name first.
  static std::vector<fs::path> movedAside(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<fs::path> out;
    for (const auto& item : fs::directory_iterator(file.parent_path())) {
      const std::string name = item.path().filename().string();
      // The log and shared-memory files that travel with a database share its prefix. Skipping
      // them makes the size of the result the number of databases moved.
      if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
        out.push_back(item.path());
    }
    // Directory iteration has no defined order, and the tests index into the result.
    std::sort(out.begin(), out.end());
    return out;
  }

  // One line, tagged, naming where the file was and where it went.
  static void expectMoveLine(const RecordingLog& log, const fs::path& from, const fs::path& to) {
    // A fatal failure here leaves this helper, not the calling test. It also means the move must
    // be the sole line logged so far.
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    EXPECT_TRUE(line.starts_with("prefs: ")) << line;
    // The trailing space matters: the new path begins with the old one, so a plain search for
    // "prefs.sqlite" would also be satisfied by "prefs.sqlite.corrupt-..." and would not show that
    // the original place is named.
    EXPECT_NE(line.find(from.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(to.string()), std::string::npos) << line;
    // Eight digits, six digits and an optional number. The number allows two moves within one
    // second to have different names.
    EXPECT_TRUE(std::regex_match(to.filename().string(),
                                 std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6}(-\d+)?)")))
        << to;
  }

  fs::path dir_;
  fs::path file_;
  RecordingLog log_;
};

TEST(SqlitePrefsStoreInMemory, KeepsCaseSensitiveKeysAndListsThemSorted) {
  RecordingLog log;
  auto store = SqlitePrefsStore::openInMemory(log);
  // A key that was not written reads as 0, so `read` alone cannot tell a missing key from a stored
  // zero; `entries()` can.
  EXPECT_EQ(store->read("Cash"), 0);

  store->write("b", 2);
  store->write("Cash", 5);
  store->write("a", 1);
  store->commit();
  EXPECT_EQ(store->read("cash"), 0);
  store->write("cash", 7);
  store->write("a", 3);
  store->commit();

  EXPECT_EQ(store->read("Cash"), 5);
  // The order is by character code, so upper case precedes lower case: 'C' is 67 and 'a' is 97.
  // "a" shows 3 because the later write replaced 1.
  EXPECT_EQ(store->entries(), (Entries{{"Cash", 5}, {"a", 3}, {"b", 2}, {"cash", 7}}));
  EXPECT_FALSE(store->persistent());
  // Both commits ran without touching SQL, and an in-memory store reports itself as not
  // persistent.
  EXPECT_EQ(store->statementsExecuted(), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsFileTest, ValuesSurviveReopening) {
  // Keys and values that a careless round trip would lose: an empty key, quotes, text beyond
  // ASCII, keys differing only in case, and both ends of the `int` range. The key with a zero byte
  // is built with its length of 8, since a plain literal would stop after "nul".
  Entries expected = {{"", 9},          {"Cash", 250},    {"cash", -250},
                      {"max", INT_MAX}, {"min", INT_MIN}, {"it's \"quoted\"", 1},
                      {"zero", 0},      {"ünïcödé", 42},  {std::string("nul\0byte", 8), 8}};
  // Values run from -999 for key0 and 6920 for key1 up to 2366782 for key299. They are all
  // different, so rows that swapped values would be noticed.
  for (int i = 0; i < 300; ++i)
    expected.emplace_back("key" + std::to_string(i), i * 7919 - 999);
  // `entries()` lists by key, and the keys here are unique, so sorting the pairs gives the same
  // order.
  std::sort(expected.begin(), expected.end());

  {
    auto store = open();
    EXPECT_EQ(store->read("Cash"), 0);
    for (const auto& [key, value] : expected)
      store->write(key, value);
    store->commit();
  }
  auto reopened = open();
  EXPECT_EQ(reopened->entries(), expected);
  EXPECT_EQ(reopened->read("CASH"), 0);
  EXPECT_TRUE(reopened->persistent());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PrefsFileTest, ReopenedValueIsOverwrittenAndClosingSavesPendingWrites) {
  // No commit is called: the temporary store saves as it closes, which leaves a file for the next
  // store to load.
  open()->write("Cash", 100);
  {
    auto store = open();
    EXPECT_EQ(store->read("Cash"), 100);
    store->write("Cash", 40);
  }
  EXPECT_EQ(Peer(file_).value("Cash"), 40);
  EXPECT_EQ(open()->entries(), (Entries{{"Cash", 40}}));
}

TEST_F(PrefsFileTest, CommittedValueIsInTheFileWhileTheStoreIsOpen) {
  auto store = open();
  // One connection stays open across both commits and must see the new values without reopening,
  // as a separate program would.
  Peer peer(file_);
  store->write("Cash", 10);
  store->commit();
  EXPECT_EQ(peer.value("Cash"), 10);
  store->write("Cash", 11);
  store->write("Lives", 3);
  store->commit();
  EXPECT_EQ(peer.value("Cash"), 11);
  EXPECT_EQ(peer.value("Lives"), 3);
}

TEST_F(PrefsFileTest, UnchangedWriteAndEmptyCommitRunNoSql) {
  open()->write("Cash", 5);
  auto store = open();
  // The baseline is taken after opening, so SQL that belongs to loading the file is not charged to
  // the writes below.
  const std::size_t opened = store->statementsExecuted();
  // A key loaded from the file, then one written in this session.
  store->write("Cash", 5);
  store->commit();
  EXPECT_EQ(store->statementsExecuted(), opened);

  store->write("Lives", 3);
  store->commit();
  const std::size_t saved = store->statementsExecuted();
  EXPECT_GT(saved, opened);
  store->write("Lives", 3);
  store->commit();
  // The first commit may have had an unchanged write to consider, the second has had no write at
  // all; neither may reach the database.
  store->commit();
  EXPECT_EQ(store->statementsExecuted(), saved);
}

TEST_F(PrefsFileTest, FailedCommitKeepsValuesForTheNextOne) {
  auto store = open();
  store->write("Cash", 1);
  store->commit();
  Peer peer(file_);
  // Takes the write lock without changing anything. The store can still read the file but cannot
  // start a write of its own until the peer commits.
  peer.exec("BEGIN IMMEDIATE");

  // A second of frames while another program writes: none of them waits for its lock.
  for (int frame = 0; frame < 60; ++frame) {
    store->write("Cash", 2);
    store->commit();
  }
  EXPECT_EQ(store->busyWaits(), 0u);
  // Sixty failing frames yield a single line: the log reports the change of state, not the
  // attempts.
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: could not save")) << log_.lines[0];
  EXPECT_EQ(store->read("Cash"), 2);
  EXPECT_EQ(store->saving(), Saving::Retrying);

  peer.exec("COMMIT");
  // After repeated failures the store skips commits between attempts, so the first commit after
  // the lock is released need not be the one that saves.
  commitUntilSaved(*store, 64);
  EXPECT_EQ(peer.value("Cash"), 2);
  // The second line reports that saving works again.
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(PrefsFileTest, FailureInsideTheTransactionLeavesTheFileWritable) {
  auto store = open();
  Peer peer(file_);
  // The trigger is added after opening, so the failure strikes in the middle of a save.
  // RAISE(ABORT) undoes just the statement that hit it and leaves the transaction open, so the
  // store has to roll back itself; otherwise it would keep the write lock.
  peer.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Poison' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

  store->write("Cash", 1);
  store->write("Poison", 1);
  store->commit();
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find("refused"), std::string::npos) << log_.lines[0];
  // Nothing of the failed transaction is visible, and it no longer holds the file.
  EXPECT_EQ(peer.value("Cash"), std::nullopt);
  // Dropping the trigger needs the write lock, so this also fails if the store still holds its
  // transaction.
  peer.exec("DROP TRIGGER refuse");

  // One commit is enough here: after a single failure the next commit tries again, and it must
  // carry both values, including the one that had gone in before the failure.
  store->commit();
  EXPECT_EQ(peer.value("Cash"), 1);
  EXPECT_EQ(peer.value("Poison"), 1);
}

TEST_F(PrefsFileTest, CorruptFileIsMovedAsideAndReplaced) {
  const std::string bytes = garbage('a');
  const std::string walBytes = "no log either";
  writeBytes(file_, bytes);
  // The stray log has to move along with its database. Left behind, it would sit beside the new
  // file under the name SQLite expects for that file's own log.
  writeBytes(withSuffix(file_, "-wal"), walBytes);
  {
    auto store = open();
    const std::vector<fs::path> moved = movedAside(file_);
    ASSERT_EQ(moved.size(), 1u);
    expectMoveLine(log_, file_, moved[0]);
    // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes.
    EXPECT_TRUE(readBytes(moved[0]) == bytes) << "moved file changed";
    EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), walBytes);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    store->write("Cash", 3);
    store->commit();
  }
  EXPECT_EQ(open()->read("Cash"), 3);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(PrefsFileTest, SecondCorruptionKeepsTheFirstCopy) {
  writeBytes(file_, garbage('a'));
  // The store is dropped at once, leaving a fresh valid database that the next line overwrites
  // with different garbage.
  open();
  writeBytes(file_, garbage('b'));
  open();

  const std::vector<fs::path> moved = movedAside(file_);
  ASSERT_EQ(moved.size(), 2u);
  // Both moves can happen within the same second, so the contents are sorted and compared without
  // relying on which name came first.
  std::vector<std::string> kept = {readBytes(moved[0]), readBytes(moved[1])};
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept == (std::vector<std::string>{garbage('a'), garbage('b')}))
      << "a moved file changed";
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(PrefsFileTest, DatabaseWithUnusablePrefsTableIsMovedAside) {
  const struct {
    const char* name;
    std::string sql;
  } cases[] = {
      {"other columns",
       "CREATE TABLE prefs(name TEXT, amount REAL);"
       "INSERT INTO prefs VALUES('Cash', 1.5);"},
      {"key not unique",
       "CREATE TABLE prefs(key TEXT, value INTEGER);"
       "INSERT INTO prefs VALUES('Cash', 1);"},
      {"extra column",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER, note TEXT);"
       "INSERT INTO prefs VALUES('Cash', 1, 'x');"},
  };
  // These are sound SQLite files that open without error, so what condemns them is the shape of
  // the `prefs` table. A folder for each case keeps files moved aside in one from being counted in
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    const fs::path file = folder / kPrefsFileName;
    Peer(file).exec(c.sql);
    const std::string bytes = readBytes(file);

    RecordingLog log;
    {
      auto store = SqlitePrefsStore::open(file, log);
      const std::vector<fs::path> moved = movedAside(file);
      ASSERT_EQ(moved.size(), 1u);
      expectMoveLine(log, file, moved[0]);
      EXPECT_TRUE(readBytes(moved[0]) == bytes) << "moved file changed";
      EXPECT_EQ(store->read("Cash"), 0);
      store->write("Cash", 6);
    }
    // The second opening uses the same log, and the count after it shows that the replacement file
    // is accepted silently.
    EXPECT_EQ(SqlitePrefsStore::open(file, log)->entries(), (Entries{{"Cash", 6}}));
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(PrefsFileTest, ForeignDatabaseIsMovedAsideUntouched) {
  Peer(file_).exec("CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('pat');");
  const std::string bytes = readBytes(file_);
  open()->write("Cash", 1);

  const std::vector<fs::path> moved = movedAside(file_);
  ASSERT_EQ(moved.size(), 1u);
  expectMoveLine(log_, file_, moved[0]);
  // The line has to name the table that was found, so a reader can tell whose database was moved.
  EXPECT_NE(log_.lines[0].find("scores"), std::string::npos) << log_.lines[0];
  EXPECT_TRUE(readBytes(moved[0]) == bytes) << "moved file changed";
  EXPECT_EQ(Peer(file_).value("Cash"), 1);
}

TEST_F(PrefsFileTest, EmptyDatabaseIsAdopted) {
  // SQLite treats a zero-length file as a valid database with no tables. With nothing in it to
  // preserve, it is used in place, unlike the foreign database above.
  writeBytes(file_, "");
  open()->write("Cash", 1);
  EXPECT_EQ(Peer(file_).value("Cash"), 1);
  EXPECT_TRUE(movedAside(file_).empty());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PrefsFileTest, DatabaseWithDamagedPageIsMovedAside) {
  {
    auto store = open();
    // Enough rows to fill several pages, so one can be damaged while others stay intact.
    for (int i = 0; i < 500; ++i)
      store->write("key" + std::to_string(i), i);
  }
  std::string bytes = readBytes(file_);
  const std::size_t pageSize = 4096;
  ASSERT_GT(bytes.size(), 3 * pageSize);
  // Overwrites bytes 8192 to 12287, the third page, and keeps the file length. The first page,
  // with the header and schema, is untouched, so the damage shows up only when the contents are
  // read or checked.
  bytes.replace(2 * pageSize, pageSize, garbage('p'));
  writeBytes(file_, bytes);

  auto store = open();
  const std::vector<fs::path> moved = movedAside(file_);
  ASSERT_EQ(moved.size(), 1u);
  expectMoveLine(log_, file_, moved[0]);
  EXPECT_TRUE(readBytes(moved[0]) == bytes) << "moved file changed";
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(store->entries().empty());
}

TEST_F(PrefsFileTest, WrongTypedRowIsSkippedAndNamed) {
  // SQLite lets these rows in: INTEGER is a preference, so 'lots' and 2.5 keep their own types,
  // and a TEXT primary key accepts NULL and blobs. 1099511627776 is 2 to the 40th, fine for
  // SQLite's 64-bit integers but too large for `int`. Afterwards "Cash" and a replaced "Gold" make
  // 2 rows, while an untouched blob or NULL row makes 3.
  const struct {
    const char* name;
    const char* row;
    // How the log line names the key.
    const char* key;
    // Rows in the file once the game has written "Gold": a text key's row is overwritten.
    long long rowsAfter;
  } cases[] = {
      {"text value", "('Gold', 'lots')", "'Gold'", 2},
      {"value past 32 bits", "('Gold', 1099511627776)", "'Gold'", 2},
      {"real value", "('Gold', 2.5)", "'Gold'", 2},
      {"blob key", "(x'00ff', 1)", "X'00FF'", 3},
      {"null key", "(NULL, 1)", "NULL", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    const fs::path file = folder / kPrefsFileName;
    Peer(file).exec(std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                "INSERT INTO prefs VALUES('Cash', 5);"
                                "INSERT INTO prefs VALUES") +
                    c.row + ";");

    RecordingLog log;
    {
      auto store = SqlitePrefsStore::open(file, log);
      EXPECT_TRUE(store->persistent());
      EXPECT_TRUE(movedAside(file).empty());
      // One bad row costs that row alone: the rest of the table is loaded and the file stays where
      // it is.
      EXPECT_EQ(store->entries(), (Entries{{"Cash", 5}}));
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_TRUE(log.lines[0].starts_with(std::string("prefs: skipped key ") + c.key + " in " +
                                           file.string()))
          << log.lines[0];
      store->write("Gold", 9);
    }
    Peer peer(file);
    EXPECT_EQ(peer.value("Gold"), 9);
    EXPECT_EQ(peer.value("Cash"), 5);
    EXPECT_EQ(peer.scalar("SELECT count(*) FROM prefs"), c.rowsAfter);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(PrefsFileTest, FileLockedByAnotherProgramIsLeftAlone) {
  Peer peer(file_);
  peer.exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('Cash', 8);");
  const std::string bytes = readBytes(file_);
  // With a rollback journal this lock shuts out readers too, so the store cannot look at the file
  // at all. That must not be taken for damage, or another program's database would be moved from
  // under it.
  peer.exec("BEGIN EXCLUSIVE");

  auto store = open();
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: ")) << log_.lines[0];
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(movedAside(file_).empty());
  peer.exec("COMMIT");
  EXPECT_TRUE(readBytes(file_) == bytes) << "locked file changed";
}

TEST_F(PrefsFileTest, FileHeldByAnotherProgramAtOpenCostsFramesNothing) {
  // The journal mode decides what a lock means. With a rollback journal, IMMEDIATE still admits
  // readers and EXCLUSIVE does not. With a write-ahead log, EXCLUSIVE admits them as well, which
  // is why only the second row is unreadable.
  const struct {
    const char* name;
    const char* journal;
    const char* hold;
    // Whether the store can still read the file while the other program holds it.
    bool readable;
  } cases[] = {
      {"rollback journal, write under way", "DELETE",
       "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Lives', 2);", true},
      {"rollback journal, exclusive lock", "DELETE",
       "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('Lives', 2);", false},
      {"write-ahead log, write under way", "WAL",
       "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Lives', 2);", true},
      {"write-ahead log, exclusive transaction", "WAL",
       "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('Lives', 2);", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    const fs::path file = folder / kPrefsFileName;
    Peer peer(file);
    peer.exec(std::string("PRAGMA journal_mode=") + c.journal +
              ";"
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
              "INSERT INTO prefs VALUES('Cash', 8);");
    peer.exec(c.hold);

    RecordingLog log;
    auto store = SqlitePrefsStore::open(file, log);
    EXPECT_EQ(store->saving(), Saving::MemoryOnly);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("prefs: " + file.string() + " is in use by another"))
        << log.lines[0];
    // A readable file gives the last committed value, 8; otherwise the store starts empty and the
    // key reads 0.
    EXPECT_EQ(store->read("Cash"), c.readable ? 8 : 0);

    // Counted from here because opening may itself wait or run SQL; what must cost nothing is the
    // sixty frames that follow.
    const std::size_t waits = store->busyWaits();
    const std::size_t statements = store->statementsExecuted();
    for (int frame = 0; frame < 60; ++frame) {
      store->write("Cash", 100 + frame);
      store->commit();
    }
    EXPECT_EQ(store->busyWaits(), waits);
    EXPECT_EQ(store->statementsExecuted(), statements);
    // The last frame is 59, so the last value written is 100 + 59.
    EXPECT_EQ(store->read("Cash"), 159);
    // The change is kept for the session, and the log says it is not saved.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.lines[1].starts_with("prefs: not saving changed preferences (Cash)"))
        << log.lines[1];

    peer.exec("COMMIT");
    // The lock is gone, but the store stays in memory for the whole session: it may have started
    // without the file's real contents, and saving could overwrite them.
    EXPECT_EQ(peer.value("Cash"), 8);
    EXPECT_EQ(peer.value("Lives"), 2);
    EXPECT_TRUE(movedAside(file).empty());
    // Destroyed explicitly so that the closing line can be checked. It counts keys rather than
    // writes: sixty writes to "Cash" are one lost preference, and the file still says 8.
    store.reset();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.lines[2].starts_with("prefs: 1 changed preferences were lost")) << log.lines[2];
    EXPECT_EQ(peer.value("Cash"), 8);
  }
}

TEST_F(PrefsFileTest, UnusableFolderKeepsPreferencesInMemory) {
  // A regular file where a folder is needed makes creation fail even for root, which permissions
  // would not.
  writeBytes(dir_ / "blocker", "a file where a folder should be");
  auto store = SqlitePrefsStore::open(dir_ / "blocker" / kPrefsFileName, log_);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: ")) << log_.lines[0];
  EXPECT_NE(log_.lines[0].find((dir_ / "blocker").string()), std::string::npos);

  EXPECT_FALSE(store->persistent());
  store->write("Cash", 4);
  store->commit();
  EXPECT_EQ(store->read("Cash"), 4);
  // Writing here adds no further line, unlike the locked file above, where the first unsaved
  // change is reported.
  EXPECT_EQ(log_.lines.size(), 1u);
}

// The store over a file layer that fails on demand.
class PrefsFaultTest : public PrefsFileTest {
 protected:
  // Constructed after the base fixture and before the test body, so stores opened in a test go
  // through it; test locals close before it is destroyed.
  FaultyVfs vfs_;
};

TEST_F(PrefsFaultTest, UnwritableFileStaysAndIsWrittenOnceItCanBe) {
  using Faults = FaultyVfs::Faults;
  const struct {
    const char* name;
    bool Faults::*fault;
    // Whether the game has saved before, so the file holds progress.
    bool saved;
    // Whether the fault is there at opening; otherwise it comes during play.
    bool atOpen;
  } cases[] = {
      {"read-only file", &Faults::readOnlyFile, true, true},
      {"read-only folder", &Faults::readOnlyFolder, true, true},
      {"read-only folder, first run", &Faults::readOnlyFolder, false, true},
      {"full disk", &Faults::diskFull, true, true},
      {"full disk, first run", &Faults::diskFull, false, true},
      {"disk fills up during play", &Faults::diskFull, true, false},
      {"write errors during play", &Faults::ioError, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    const fs::path file = folder / kPrefsFileName;
    RecordingLog log;
    // The first session runs with the faults clear, either as constructed or as reset at the end
    // of the previous case.
    if (c.saved) {
      auto first = SqlitePrefsStore::open(file, log);
      first->write("Cash", 7);
      first->write("opll", 3);
    }
    const std::string bytes = readBytes(file);
    if (c.atOpen) vfs_.faults.*c.fault = true;
    auto store = SqlitePrefsStore::open(file, log);
    // Retrying, not MemoryOnly: the store knows what the file holds, or that there is none yet, so
    // saving later cannot hide earlier progress.
    EXPECT_EQ(store->saving(), c.atOpen ? Saving::Retrying : Saving::ToFile);
    vfs_.faults.*c.fault = true;
    EXPECT_EQ(store->read("Cash"), c.saved ? 7 : 0);
    EXPECT_EQ(store->read("opll"), c.saved ? 3 : 0);
    for (int frame = 0; frame < 120; ++frame) {
      store->write("opll", 4);
      // Alternates 8 and 9, so "Cash" changes in each frame and there is fresh data to save. Frame
      // 119 leaves 9, the value expected in the file at the end.
      store->write("Cash", 8 + frame % 2);
      store->commit();
    }
    EXPECT_EQ(store->saving(), Saving::Retrying);
    EXPECT_EQ(store->read("opll"), 4);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("prefs: could not ")) << log.lines[0];
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_TRUE(readBytes(file) == bytes) << "unwritable file changed";
    EXPECT_TRUE(movedAside(file).empty());

    vfs_.faults = {};
    // At worst the store has just begun its longest wait: kMaxSkipped commits pass without an
    // attempt, and the one after them tries.
    commitUntilSaved(*store, RetrySchedule::kMaxSkipped + 1);
    EXPECT_EQ(store->saving(), Saving::ToFile);
    Peer peer(file);
    EXPECT_EQ(peer.value("opll"), 4);
    EXPECT_EQ(peer.value("Cash"), 9);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.lines[1].starts_with("prefs: saved " + file.string() + " again"))
        << log.lines[1];
  }
}

TEST_F(PrefsFaultTest, RetriesGrowRarerWhileTheDiskStaysFull) {
  auto store = open();
  store->write("Cash", 1);
  store->commit();
  vfs_.faults.diskFull = true;
  constexpr int kFrames = 1000;
  // Never the saved value: a save that changes nothing writes nothing, and would succeed.
  for (int frame = 0; frame < kFrames; ++frame) {
    store->write("Cash", frame + 2);
    store->commit();
  }
  // Trying every frame would be a thousand attempts; waits doubling up to their cap make
  // about a dozen.
  EXPECT_GE(vfs_.refusedWrites, 8u);
  // This counts refused writes rather than attempts, so the check is a range and not an exact
  // number.
  EXPECT_LE(vfs_.refusedWrites, 16u);
  EXPECT_EQ(log_.lines.size(), 1u);

  vfs_.faults = {};
  EXPECT_LE(commitUntilSaved(*store, RetrySchedule::kMaxSkipped + 1),
            RetrySchedule::kMaxSkipped + 1);
  // The frames wrote 2 up to 999 + 2, so the file must end with 1001, the newest value and not one
  // from an earlier failed attempt.
  EXPECT_EQ(Peer(file_).value("Cash"), kFrames + 1);
}

TEST_F(PrefsFaultTest, ClosingSavesWhatTheDiskRefusedBefore) {
  {
    auto store = open();
    vfs_.faults.diskFull = true;
    store->write("opll", 2);
    store->commit();
    store->commit();
    EXPECT_EQ(store->saving(), Saving::Retrying);
    // Cleared before the store goes out of scope. Closing has to try again itself, since no later
    // commit will; the second log line reports that success.
    vfs_.faults = {};
  }
  EXPECT_EQ(Peer(file_).value("opll"), 2);
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(PrefsFaultTest, ReadOnlyFolderWithUnfinishedLogIsLeftAlone) {
  // Stays open for the whole test. If the last connection closed, SQLite would fold the log into
  // the main file and the situation would vanish.
  Peer peer(file_);
  peer.exec(
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('opll', 6);");
  // Progress that exists only in the log: the file alone would show none.
  const fs::path shm = withSuffix(file_, "-shm");
  // Reading a write-ahead log needs the shared-memory file. With it gone and the folder refusing
  // new files, the store cannot reach the log.
  fs::remove(shm);
  vfs_.faults.readOnlyFolder = true;

  auto store = open();
  // Contrast the read-only folder cases above, which keep retrying: here the contents are unknown,
  // so the store gives up on the file for the session.
  EXPECT_EQ(store->saving(), Saving::MemoryOnly);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: could not read " + file_.string()))
      << log_.lines[0];
  store->write("opll", 1);
  store->commit();
  vfs_.faults = {};
  // The fault is already lifted, so closing could write. It must not, and the peer still finds 6.
  store.reset();
  EXPECT_EQ(peer.value("opll"), 6);
  EXPECT_TRUE(movedAside(file_).empty());
}

// The environment belongs to the whole process, so both variables are saved before the test body
// changes them and put back afterwards, even when a check fails.
class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() : savedData_(get("XDG_DATA_HOME")), savedHome_(get("HOME")) {}
  ~DataDirTest() override {
    set("XDG_DATA_HOME", savedData_ ? savedData_->c_str() : nullptr);
    set("HOME", savedHome_ ? savedHome_->c_str() : nullptr);
  }

  // Copies the value, because the pointer from `getenv` may stop being valid once the variable is
  // set again.
  static std::optional<std::string> get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  // Null unsets.
  static void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  // No value means the variable was unset, which restoring keeps distinct from set but empty.
  std::optional<std::string> savedData_;
  std::optional<std::string> savedHome_;
};

TEST_F(DataDirTest, FollowsTheEnvironment) {
  // An empty or relative XDG_DATA_HOME counts as unset and HOME decides; without a usable HOME,
  // the result is a folder under the working directory.
  const struct {
    const char* dataHome;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data", "/home/pat", "/data/firetruck"},
      {nullptr, "/home/pat", "/home/pat/.local/share/firetruck"},
      {"", "/home/pat", "/home/pat/.local/share/firetruck"},
      {"relative/data", "/home/pat", "/home/pat/.local/share/firetruck"},
      {nullptr, nullptr, "./firetruck-data"},
      {nullptr, "", "./firetruck-data"},
  };
  for (const auto& c : cases) {
    set("XDG_DATA_HOME", c.dataHome);
    set("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), fs::path(c.expected))
        << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
