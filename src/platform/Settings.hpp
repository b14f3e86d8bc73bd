#pragma once

#include <string>
#include <string_view>

// Configuration that is not scene data (link hosts, ad test devices), from content/settings.json.
class Settings {
 public:
  virtual ~Settings() = default;
  // The text at a dotted path ("ads.testDevices.J7"); empty, after one log line, when absent.
  virtual std::string text(std::string_view path) const = 0;
};
