// Frames of the busiest levels in a 1280x720 window on the software renderer: frames a second,
// draw calls, and the process's resident memory after the run, which must stay flat with the
// number of frames (run with --benchmark_filter and LP_NUM_THREADS=2 for the phone figure).
// cpu_ms_per_frame is the CPU time of every thread, the driver's included, per frame: the work,
// which a busy machine stretches less than the wall clock.
// Level12 is the night city, whose lamps light the scene; Level02 the longest dusk drive.
// Left alone a level keeps its opening dialog up; the _driving cases let the autopilot close
// it and drive, and time the frames after the first kDrivingStart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "app/Autopilot.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/window/WindowedGame.hpp"

namespace {

// Resident set size in megabytes, from the kernel's view of this process.
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// CPU seconds used so far by every thread of the process, the driver's rasterizer threads
// included: the work a frame costs, which a busy machine stretches in wall time but not here.
double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Frames the autopilot plays before a driving case is timed: the dialog is gone and the truck
// under way.
constexpr long kDrivingStart = 240;

void BM_LevelFrame(benchmark::State& state, const char* level, float renderScale,
                   bool driving = false, Graphics graphics = Graphics::Full) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Registry registry;
  registerGameScripts(registry);
  WindowOptions o;
  o.run.content = FT_CONTENT_DIR;
  o.run.scene = level;
  // The run's own frame budget must outlast the benchmark's iterations.
  o.run.frames = 1'000'000;
  o.paced = false;
  o.renderScale = renderScale;
  o.graphics = graphics;
  std::ostringstream err;
  auto game = WindowedGame::open(o, registry, err);
  if (!game) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  if (driving) {
    game->play([](WindowedGame& g, InputSource& window) {
      return std::make_unique<Autopilot>(g.session().physics(), g.session().log(), &window);
    });
    for (long i = 0; i < kDrivingStart; ++i)
      if (!game->frame(err)) {
        state.SkipWithError(("the level ended: " + err.str()).c_str());
        return;
      }
  }
  double startMemory = 0.0;
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  double startCpu = processCpuSeconds();
  for (auto _ : state) {
    if (!game->frame(err)) {
      state.SkipWithError(("the level ended: " + err.str()).c_str());
      return;
    }
    if (++frames == 60) startMemory = residentMegabytes();
  }
  // Wall time: the driver's rasterizer threads do the drawing, not this one.
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  state.counters["fps"] = static_cast<double>(frames) / wall.count();
  state.counters["cpu_ms_per_frame"] =
      1000.0 * (processCpuSeconds() - startCpu) / static_cast<double>(frames);
  state.counters["drawCalls"] = game->sceneRenderer().drawCalls();
  state.counters["MB_growth_after_60"] = residentMegabytes() - startMemory;
}
// The full picture, the fast one, then the view drawn at a share of the window's pixels
// (--render-scale).
BENCHMARK_CAPTURE(BM_LevelFrame, Level12, "Level12", 1.0f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level02, "Level02", 1.0f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level12_driving, "Level12", 1.0f, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level02_driving, "Level02", 1.0f, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
// The fast picture (--graphics fast), the dialog up and driving.
BENCHMARK_CAPTURE(BM_LevelFrame, Level12_fast, "Level12", 1.0f, false, Graphics::Fast)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level02_fast, "Level02", 1.0f, false, Graphics::Fast)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level12_fast_driving, "Level12", 1.0f, true, Graphics::Fast)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level02_fast_driving, "Level02", 1.0f, true, Graphics::Fast)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level12_scale_0_7, "Level12", 0.7f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Level02_scale_0_7, "Level02", 0.7f)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

}  // namespace
