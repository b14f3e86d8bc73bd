#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/Log.hpp"

// Hands a web address to the desktop's opener (xdg-open) as an argument of its own. No shell
// is involved, so nothing in an address or a setting is ever run as a command; only plain
// http and https addresses are passed on, so none can be read as an option or a local file.
class UrlOpener {
 public:
  explicit UrlOpener(Log& log, std::string program = "xdg-open")
      : log_(log), program_(std::move(program)) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  ~UrlOpener() { reap(); }

  // The opener's argument list for `url`, or nothing for an address that is refused.
  static std::optional<std::vector<std::string>> arguments(std::string_view program,
                                                           std::string_view url);

  // Starts the opener without waiting for it; false, after one log line, when the address is
  // refused or the opener cannot be started.
  bool open(std::string_view url);
  // Collects openers that have ended, so that none stays behind as a zombie process.
  void reap();

 private:
  Log& log_;
  std::string program_;
  std::vector<pid_t> running_;
};
