// What static colliders cost once loaded: a grid of N resting boxes beside one falling box,
// stepped one frame per iteration. The figure to read is ns per collider and frame.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.hpp"
#include "support/WorldKit.hpp"

namespace {

void addBox(World& world, Vec3 at, Vec3 size) {
  SceneObject o = world.createObject("Box");
  o.setPosition(at);
  ColliderData c;
  c.size = size;
  world.components(o)->set(c);
}

void buildGrid(World& world, int count) {
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i)
    addBox(world, {4.0f * static_cast<float>(i % side), 1.0f, 4.0f * static_cast<float>(i / side)},
           {2.0f, 2.0f, 2.0f});
  // Something that moves, far from the grid, so each frame has a step to take.
  SceneObject crate = world.createObject("Crate");
  crate.setPosition({-50.0f, 100.0f, -50.0f});
  world.components(crate)->set(ColliderData{});
  world.components(crate)->set(BodyData{BodyType::Dynamic, 1.0f});
}

void BM_StaticCollidersFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WorldKit kit;
  PhysicsWorld physics(kit.log);
  World world(kit.services(&physics));
  buildGrid(world, count);
  // Past the load and the first frames' pair finding.
  for (int i = 0; i < 3; ++i)
    world.step();
  for (auto _ : state)
    world.step();
  state.counters["ns/collider"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StaticCollidersFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
