#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/Log.hpp"

// Keeps the log lines in order (the scenario dump lists them) and can echo them as written.
// A long run would otherwise keep every line for ever: the buffer keeps the first `keep` lines,
// then one line saying so, and after that only counts what it leaves out. Echoing sees every
// line. A scenario run writes some hundred lines a level, far below the default.
class LogBuffer final : public Log {
 public:
  static constexpr std::size_t kKeptLines = 10'000;

  explicit LogBuffer(std::FILE* echo = nullptr, std::size_t keep = kKeptLines)
      : echo_(echo), keep_(keep) {}

  void write(std::string_view line) override {
    if (lines_.size() < keep_) {
      lines_.emplace_back(line);
    } else if (left_ == 0) {
      lines_.push_back(fmt::format(
          "log: only the first {} lines are kept; later ones are counted and left out", keep_));
      left_ = 1;
    } else {
      ++left_;
    }
    if (echo_ != nullptr) {
      std::fwrite(line.data(), 1, line.size(), echo_);
      std::fputc('\n', echo_);
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines written but not kept.
  std::size_t leftOut() const { return left_; }
  void clear() {
    lines_.clear();
    left_ = 0;
  }

 private:
  std::FILE* echo_;
  std::size_t keep_;
  std::vector<std::string> lines_;
  std::size_t left_ = 0;
};
