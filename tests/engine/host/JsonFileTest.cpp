/*
 * Checks the two halves of loading a game file: readTextFile turns a path into text or into a
 * status with a reason, and parseJsonText turns text into a document and a list of faults. Reading
 * runs against a temporary folder and system paths, while parsing is fed strings built here. The
 * size and depth limits are tried at the exact bound and just past it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/host/JsonFile.hpp"
#include "support/TempContent.hpp"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
std::vector<std::string> pointers(const ParsedJson& p) {
  std::vector<std::string> out;
  for (const JsonFault& f : p.faults)
    out.push_back(f.pointer);
  return out;
}
}  // namespace

// A pipe without a writer can block its reader and /dev/zero has no end, so both must be refused
// by their kind rather than read through.
TEST(JsonFile, OnlyRegularFilesAreRead) {
  TempContent dir;
  dir.write("ok.json", "{}");
  ::mkfifo((dir.dir() / "pipe").c_str(), 0600);
  struct Case {
    std::filesystem::path file;
    FileRead status;
    const char* why;
  } cases[] = {
      {dir.dir() / "ok.json", FileRead::Ok, ""},
      {dir.dir() / "none.json", FileRead::Missing, ""},
      {dir.dir() / "prefabs", FileRead::Refused, "is a folder, not a file"},
      {dir.dir() / "pipe", FileRead::Refused, "is a device, pipe or socket, not a file"},
      {"/dev/zero", FileRead::Refused, "is a device, pipe or socket, not a file"},
  };
  for (const Case& c : cases) {
    FileText t = readTextFile(c.file);
    EXPECT_EQ(t.status, c.status) << c.file;
    EXPECT_EQ(t.why, c.why) << c.file;
  }
}

// /proc files say they are empty; their text is there all the same.
TEST(JsonFile, AFileThatReportsNoSizeIsReadToItsEnd) {
  FileText t = readTextFile("/proc/self/status");
  ASSERT_EQ(t.status, FileRead::Ok) << t.why;
  EXPECT_THAT(t.text, HasSubstr("Pid:"));
}

TEST(JsonFile, TheSizeLimitIsExact) {
  TempContent dir;
  dir.write("at.json", std::string(kMaxJsonFileBytes, ' '));
  dir.write("over.json", std::string(kMaxJsonFileBytes + 1, ' '));
  EXPECT_EQ(readTextFile(dir.dir() / "at.json").status, FileRead::Ok);
  FileText over = readTextFile(dir.dir() / "over.json");
  EXPECT_EQ(over.status, FileRead::Refused);
  EXPECT_EQ(over.why, "is larger than 16 MB, the most a game file may be");
}

TEST(JsonFile, FaultsNameTheirPointerThroughListsAndEscapedKeys) {
  // 3.5e38 is past the float range (about 3.4028e38), -3.4e38 is within it. The value of n is 2^64
  // - 1, past the signed 64-bit top that m holds. In a pointer ~ becomes ~0 and / becomes ~1, so
  // x/y~ reads x~1y~0.
  ParsedJson p = parseJsonText(R"({"a": [1, {"b": 1, "b": 2}, [3.5e38]], "x/y~": {"k": 1, "k": 2},
                                   "n": 18446744073709551615, "m": 9223372036854775807,
                                   "f": -3.4e38})");
  ASSERT_TRUE(p.doc.has_value());
  EXPECT_THAT(pointers(p), ElementsAre("/a/1/b", "/a/2/0", "/x~1y~0/k", "/n"));
}

TEST(JsonFile, RepeatedKeysAreFoundInLargeObjectsToo) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i)
    text += "\"k" + std::to_string(i) + "\": 0, ";
  // Keys k0 to k39 are there already, so these repeat an early one and the last.
  text += "\"k3\": 1, \"k39\": 1}";
  EXPECT_THAT(pointers(parseJsonText(text)), ElementsAre("/k3", "/k39"));
}

TEST(JsonFile, NestingIsBoundedExactly) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth)).faults.empty());
  ParsedJson deep = parseJsonText(nested(kMaxJsonDepth + 1));
  // Excess depth withholds the document, which repeated keys and out-of-range numbers do not.
  EXPECT_FALSE(deep.doc.has_value());
  ASSERT_EQ(deep.faults.size(), 1u);
  EXPECT_THAT(deep.faults[0].sentence, HasSubstr("nested more than 128 levels deep"));
  EXPECT_FALSE(parseJsonText(nested(100000)).doc.has_value()) << "and never overflows the stack";
}
