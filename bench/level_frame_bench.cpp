// Shipped levels played by the autopilot, headless: Level08 one frame per iteration, every
// level whole, and the scans the autopilot made every frame before it kept its look-ups: both
// result dialogs' fields looked up by name on every script of the scene.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/Autopilot.hpp"
#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"

namespace {

struct Level {
  explicit Level(const char* scene, int warmFrames = 120) {
    registerGameScripts(registry);
    RunOptions o;
    o.content = FT_CONTENT_DIR;
    o.scene = scene;
    session = GameSession::open(o, registry, {}, std::cerr,
                                [](Log& log) { return std::make_unique<HeadlessApp>(log); });
    pilot = std::make_unique<Autopilot>(session->physics(), session->log());
    session->world().setInputSource(pilot.get());
    // Past the briefing, onto the road.
    for (int i = 0; i < warmFrames; ++i)
      session->step(std::cerr);
  }
  Registry registry;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<Autopilot> pilot;
};

void BM_LevelFrameWithAutopilot(benchmark::State& state) {
  Level level("Level08");
  for (auto _ : state)
    level.session->step(std::cerr);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Frames 120 to 1,620 of the level's 1,802: driving, parking, walking, spraying.
BENCHMARK(BM_LevelFrameWithAutopilot)->Iterations(1500)->Unit(benchmark::kMicrosecond);

// Every shipped level played headless until the autopilot has a result (or a frame bound, as
// the campaign has one); the figure is frames a second over the whole level. The first frame,
// which loads the scene, is not timed.
constexpr long kLevelFrameBound = 60L * 60 * 20;

void BM_ShippedLevelWithAutopilot(benchmark::State& state) {
  const std::string scene = fmt::format("Level{:02}", state.range(0));
  long frames = 0;
  bool won = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(scene.c_str(), 1);
    state.ResumeTiming();
    for (long f = 0; f < kLevelFrameBound && !level->pilot->finished(); ++f, ++frames)
      if (!level->session->step(std::cerr)) break;
    won = won && level->pilot->result() == Autopilot::Result::Won;
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  if (!won) state.SkipWithError("the autopilot did not win");
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShippedLevelWithAutopilot)
    ->DenseRange(1, 12)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_ResultDialogScansPerFrame(benchmark::State& state) {
  Level level("Level08");
  World& world = level.session->world();
  for (auto _ : state) {
    benchmark::DoNotOptimize(resultDialogShown(world, "dia_success"));
    benchmark::DoNotOptimize(resultDialogShown(world, "dia_failed"));
  }
}
BENCHMARK(BM_ResultDialogScansPerFrame)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
