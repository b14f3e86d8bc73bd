#pragma once

#include <string_view>

// Saved preferences: integers by key. A key never written reads 0. Writes are visible to
// later reads at once and reach permanent storage by the end of the frame.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int read(std::string_view key) const = 0;
  virtual void write(std::string_view key, int value) = 0;
};
