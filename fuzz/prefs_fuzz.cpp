// The prefs store opening a database file made of arbitrary bytes, then used and closed as the
// game does: whatever the file holds, the store opens (perhaps memory-only, perhaps moving the
// file aside), reads, writes and commits without a crash, a leak or an abort.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzFolder.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/runtime/LogBuffer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolder folder;
  std::filesystem::path file = folder.fresh() / "prefs.sqlite";
  folder.write("prefs.sqlite", std::string_view(reinterpret_cast<const char*>(data), size));
  LogBuffer log;
  auto store = SqlitePrefsStore::open(file, log);
  int opll = store->read("opll");
  store->write("opll", opll + 1);
  store->write("fuzz", 1);
  store->commit();
  // What was written reads back, saved or not.
  if (store->read("opll") != opll + 1 || store->read("fuzz") != 1) __builtin_trap();
  store->entries();
  return 0;
}
