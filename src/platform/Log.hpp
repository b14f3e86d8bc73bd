#pragma once

#include <string_view>

// The engine's log: one line per write, kept in order.
class Log {
 public:
  virtual ~Log() = default;
  virtual void write(std::string_view line) = 0;
};
