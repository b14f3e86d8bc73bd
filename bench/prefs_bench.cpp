#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/prefs/DataDir.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"

namespace fs = std::filesystem;

namespace {

class NullLog final : public Log {
 public:
  void write(std::string_view) override {}
};

// A folder of its own under $TMPDIR (point it at a real disk to measure that disk's fsync).
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Scripts write their settings every frame whether or not they changed; that must stay free.
void BM_PrefsUnchangedWrite(benchmark::State& state) {
  NullLog log;
  ScratchDir dir;
  const bool onDisk = state.range(0) != 0;
  auto store = onDisk ? SqlitePrefsStore::open(dir.path() / kPrefsFileName, log)
                      : SqlitePrefsStore::openInMemory(log);
  if (onDisk && !store->persistent()) state.SkipWithError("no file store in the scratch folder");
  // The engine's view of the store, as scripts reach it.
  PrefsStore& prefs = *store;
  const std::string key = "Level3Unlocked";
  prefs.write(key, 1);
  store->commit();
  for (auto _ : state) {
    prefs.write(key, 1);
    benchmark::ClobberMemory();
  }
  state.SetLabel(onDisk ? "on disk" : "in memory");
}
BENCHMARK(BM_PrefsUnchangedWrite)->ArgName("onDisk")->Arg(0)->Arg(1);

// One changed value saved per frame: bound by the fsync that synchronous=FULL asks for.
void BM_PrefsChangedWriteAndCommit(benchmark::State& state) {
  NullLog log;
  ScratchDir dir;
  auto store = SqlitePrefsStore::open(dir.path() / kPrefsFileName, log);
  if (!store->persistent()) state.SkipWithError("no file store in the scratch folder");
  int cash = 0;
  for (auto _ : state) {
    store->write("Cash", ++cash);
    store->commit();
  }
}
BENCHMARK(BM_PrefsChangedWriteAndCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
