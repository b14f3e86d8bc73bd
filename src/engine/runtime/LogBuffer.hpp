#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.hpp"

// Keeps every log line in order (the scenario dump lists them) and can echo them as written.
class LogBuffer final : public Log {
 public:
  explicit LogBuffer(std::FILE* echo = nullptr) : echo_(echo) {}

  void write(std::string_view line) override {
    lines_.emplace_back(line);
    if (echo_ != nullptr) {
      std::fwrite(line.data(), 1, line.size(), echo_);
      std::fputc('\n', echo_);
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::FILE* echo_;
  std::vector<std::string> lines_;
};
