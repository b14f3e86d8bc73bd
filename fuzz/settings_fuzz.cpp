// settings.json on arbitrary bytes, read and checked as a session reads it: faults naming the
// file, never a crash or an exception.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFolder.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/runtime/LogBuffer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolder folder;
  const std::filesystem::path& content = folder.fresh();
  folder.write("settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
  LogBuffer log;
  std::vector<std::string> faults;
  SessionSettings read = readSessionSettings(content, log, faults);
  // Looked up as the game does, present or not.
  for (std::string_view key : {"links.storeHost", "ads.testDevices.J7", "ads.simulator"})
    read.settings.text(key);
  return 0;
}
