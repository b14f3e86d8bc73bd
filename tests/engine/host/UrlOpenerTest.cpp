#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/host/UrlOpener.hpp"
#include "engine/runtime/LogBuffer.hpp"

using ::testing::ElementsAre;
using ::testing::Optional;

// Only the argument list is built here; nothing is started.
TEST(UrlOpener, TheAddressIsItsOwnArgumentAndOnlyPlainWebAddressesPass) {
  const char* accepted[] = {
      "https://store.example.test/store/apps/developer?id=Blue+Hose+%26+Co",
      "http://bluehose.example.test/privacy.html",
      // Shell syntax is harmless: no shell ever reads it.
      "https://x.test/?q=$(reboot);rm%20-rf",
  };
  for (const char* url : accepted)
    EXPECT_THAT(UrlOpener::arguments("xdg-open", url), Optional(ElementsAre("xdg-open", url)))
        << url;
  const char* refused[] = {
      "",
      "https://",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "--help",
      "HTTPS//x.test",
      "ftp://x.test/a",
      "https://x.test/a b",
      "https://x.test/a\nb",
      "https://x.test/\x7f",
  };
  for (const char* url : refused)
    EXPECT_EQ(UrlOpener::arguments("xdg-open", url), std::nullopt) << url;
}

// A machine without the desktop's opener gets one line per link and no other noise.
TEST(UrlOpener, AMissingOpenerIsOneLogLine) {
  LogBuffer log;
  UrlOpener opener(log, "ft-no-such-opener");
  EXPECT_FALSE(opener.open("https://example.test/a"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "app: cannot start ft-no-such-opener to open https://example.test/a: No such file or "
            "directory");
}
