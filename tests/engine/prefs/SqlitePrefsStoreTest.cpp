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

#include "engine/prefs/DataDir.hpp"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

class RecordingLog final : public Log {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path withSuffix(fs::path file, std::string_view suffix) {
  return file += suffix;
}

// Bytes no reader could take for a database, zeros included.
std::string garbage(char seed) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i)
    bytes.push_back(static_cast<char>(seed + i * 37));
  return bytes;
}

// A second, independent connection: what another process sees in the file.
class Peer {
 public:
  explicit Peer(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << file;
  }
  ~Peer() { sqlite3_close(db_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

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
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
      out = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return out;
  }
  std::optional<long long> value(const std::string& key) {
    return scalar("SELECT value FROM prefs WHERE key = '" + key + "'");
  }

 private:
  sqlite3* db_ = nullptr;
};

class PrefsFileTest : public ::testing::Test {
 protected:
  PrefsFileTest() {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    dir_ = pattern;
    file_ = dir_ / kPrefsFileName;
  }
  ~PrefsFileTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::unique_ptr<SqlitePrefsStore> open() { return SqlitePrefsStore::open(file_, log_); }

  // Databases moved aside next to `file`, oldest name first.
  static std::vector<fs::path> movedAside(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<fs::path> out;
    for (const auto& item : fs::directory_iterator(file.parent_path())) {
      const std::string name = item.path().filename().string();
      if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
        out.push_back(item.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // One line, tagged, naming where the file was and where it went.
  static void expectMoveLine(const RecordingLog& log, const fs::path& from, const fs::path& to) {
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    EXPECT_TRUE(line.starts_with("prefs: ")) << line;
    EXPECT_NE(line.find(from.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(to.string()), std::string::npos) << line;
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
  EXPECT_EQ(store->entries(), (Entries{{"Cash", 5}, {"a", 3}, {"b", 2}, {"cash", 7}}));
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->statementsExecuted(), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsFileTest, ValuesSurviveReopening) {
  Entries expected = {{"", 9},          {"Cash", 250},    {"cash", -250},
                      {"max", INT_MAX}, {"min", INT_MIN}, {"it's \"quoted\"", 1},
                      {"zero", 0},      {"ünïcödé", 42},  {std::string("nul\0byte", 8), 8}};
  for (int i = 0; i < 300; ++i)
    expected.emplace_back("key" + std::to_string(i), i * 7919 - 999);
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
  store->commit();
  EXPECT_EQ(store->statementsExecuted(), saved);
}

TEST_F(PrefsFileTest, FailedCommitKeepsValuesForTheNextOne) {
  auto store = open();
  store->write("Cash", 1);
  store->commit();
  Peer peer(file_);
  peer.exec("BEGIN IMMEDIATE");

  store->write("Cash", 2);
  store->commit();
  store->commit();
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: could not save")) << log_.lines[0];
  EXPECT_EQ(store->read("Cash"), 2);

  peer.exec("COMMIT");
  store->commit();
  EXPECT_EQ(peer.value("Cash"), 2);
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(PrefsFileTest, FailureInsideTheTransactionLeavesTheFileWritable) {
  auto store = open();
  Peer peer(file_);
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
  peer.exec("DROP TRIGGER refuse");

  store->commit();
  EXPECT_EQ(peer.value("Cash"), 1);
  EXPECT_EQ(peer.value("Poison"), 1);
}

TEST_F(PrefsFileTest, CorruptFileIsMovedAsideAndReplaced) {
  const std::string bytes = garbage('a');
  const std::string walBytes = "no log either";
  writeBytes(file_, bytes);
  writeBytes(withSuffix(file_, "-wal"), walBytes);
  {
    auto store = open();
    const std::vector<fs::path> moved = movedAside(file_);
    ASSERT_EQ(moved.size(), 1u);
    expectMoveLine(log_, file_, moved[0]);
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
  open();
  writeBytes(file_, garbage('b'));
  open();

  const std::vector<fs::path> moved = movedAside(file_);
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::string> kept = {readBytes(moved[0]), readBytes(moved[1])};
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept == (std::vector<std::string>{garbage('a'), garbage('b')}))
      << "a moved file changed";
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(PrefsFileTest, DatabaseWithUnusablePrefsTableIsMovedAside) {
  const std::string table = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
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
      {"text value", table + "INSERT INTO prefs VALUES('Cash', 'lots');"},
      {"value past 32 bits", table + "INSERT INTO prefs VALUES('Cash', 1099511627776);"},
      {"blob key", table + "INSERT INTO prefs VALUES(x'00ff', 1);"},
  };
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
    EXPECT_EQ(SqlitePrefsStore::open(file, log)->entries(), (Entries{{"Cash", 6}}));
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(PrefsFileTest, DatabaseWithoutPrefsTableGetsOne) {
  Peer(file_).exec("CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('pat');");
  open()->write("Cash", 1);

  Peer peer(file_);
  EXPECT_EQ(peer.value("Cash"), 1);
  EXPECT_EQ(peer.scalar("SELECT count(*) FROM scores"), 1);
  EXPECT_TRUE(movedAside(file_).empty());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PrefsFileTest, FileLockedByAnotherProgramIsLeftAlone) {
  Peer peer(file_);
  peer.exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('Cash', 8);");
  const std::string bytes = readBytes(file_);
  peer.exec("BEGIN EXCLUSIVE");

  auto store = open();
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: ")) << log_.lines[0];
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(movedAside(file_).empty());
  peer.exec("COMMIT");
  EXPECT_TRUE(readBytes(file_) == bytes) << "locked file changed";
}

TEST_F(PrefsFileTest, UnusableFolderKeepsPreferencesInMemory) {
  writeBytes(dir_ / "blocker", "a file where a folder should be");
  auto store = SqlitePrefsStore::open(dir_ / "blocker" / kPrefsFileName, log_);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].starts_with("prefs: ")) << log_.lines[0];
  EXPECT_NE(log_.lines[0].find((dir_ / "blocker").string()), std::string::npos);

  EXPECT_FALSE(store->persistent());
  store->write("Cash", 4);
  store->commit();
  EXPECT_EQ(store->read("Cash"), 4);
  EXPECT_EQ(log_.lines.size(), 1u);
}

class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() : savedData_(get("XDG_DATA_HOME")), savedHome_(get("HOME")) {}
  ~DataDirTest() override {
    set("XDG_DATA_HOME", savedData_ ? savedData_->c_str() : nullptr);
    set("HOME", savedHome_ ? savedHome_->c_str() : nullptr);
  }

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
  std::optional<std::string> savedData_;
  std::optional<std::string> savedHome_;
};

TEST_F(DataDirTest, FollowsTheEnvironment) {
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
