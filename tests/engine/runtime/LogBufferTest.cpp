#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/runtime/LogBuffer.hpp"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
std::string echoed(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;)
    text.push_back(static_cast<char>(c));
  return text;
}
}  // namespace

TEST(LogBufferTest, KeepsEveryLineUpToItsLimit) {
  LogBuffer log(nullptr, 3);
  for (const char* line : {"a", "b", "c"})
    log.write(line);
  EXPECT_THAT(log.lines(), ElementsAre("a", "b", "c"));
  EXPECT_EQ(log.leftOut(), 0u);
}

TEST(LogBufferTest, PastItsLimitSaysSoOnceCountsTheRestAndStillEchoesEveryLine) {
  std::FILE* echo = std::tmpfile();
  ASSERT_NE(echo, nullptr);
  LogBuffer log(echo, 3);
  for (const char* line : {"a", "b", "c", "d", "e", "f"})
    log.write(line);
  EXPECT_THAT(log.lines(), ElementsAre("a", "b", "c", HasSubstr("only the first 3 lines")));
  EXPECT_EQ(log.leftOut(), 3u);
  EXPECT_EQ(echoed(echo), "a\nb\nc\nd\ne\nf\n");

  // Cleared, it keeps lines again from the start.
  log.clear();
  log.write("g");
  EXPECT_THAT(log.lines(), ElementsAre("g"));
  EXPECT_EQ(log.leftOut(), 0u);
  // The log echoes to the file as long as it lives: closed only after its last line.
  std::fclose(echo);
}
