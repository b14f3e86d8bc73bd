// A shipped level played by the autopilot, headless, one frame per iteration, against the
// scans the autopilot made every frame before it kept its look-ups: both result dialogs'
// fields looked up by name on every script of the scene.

#include <benchmark/benchmark.h>

#include <iostream>

#include "app/Autopilot.hpp"
#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"

namespace {

struct Level {
  explicit Level(const char* scene) {
    registerGameScripts(registry);
    RunOptions o;
    o.content = FT_CONTENT_DIR;
    o.scene = scene;
    session = GameSession::open(o, registry, {}, std::cerr,
                                [](Log& log) { return std::make_unique<HeadlessApp>(log); });
    pilot = std::make_unique<Autopilot>(session->physics(), session->log());
    session->world().setInputSource(pilot.get());
    // Past the briefing, onto the road.
    for (int i = 0; i < 120; ++i)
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
