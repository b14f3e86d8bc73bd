// Per-frame cost of the frame loop over 10,000 scripts of three kinds, beside a plain loop
// of 10,000 virtual calls on heap objects (the floor any script dispatch pays).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/WorldKit.hpp"

namespace {

// Two benchmarks do the same arithmetic on one shared integer, once through World::step() and once
// through a vector of heap objects, so the gap between their rates is what the world's frame adds
// to the bare calls. Both cycle through three kinds by i % 3, so neighbours in creation order
// differ in type. Keep the count, the cycle and the bodies alike on both sides, or the figures can
// no longer be compared.
constexpr int kScripts = 10000;

int sink = 0;

class Spinner : public GameScript {
 public:
  void OnFrame() override { sink += 1; }
};
class Blinker : public GameScript {
 public:
  void OnFrame() override { sink ^= 2; }
};
class Counter : public GameScript {
 public:
  void OnFrame() override { sink += 3; }
};

void BM_WorldStep10kScripts(benchmark::State& state) {
  WorldKit kit;
  World world(kit.services());
  ScriptType types[] = {describeScript<Spinner>("Spinner"), describeScript<Blinker>("Blinker"),
                        describeScript<Counter>("Counter")};
  for (int i = 0; i < kScripts; ++i)
    world.addScript(world.createObject("o"), types[i % 3]);
  // One untimed step first, so whatever the first frame after creation costs stays out of the
  // figure.
  world.step();
  for (auto _ : state)
    world.step();
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kScripts);
}
BENCHMARK(BM_WorldStep10kScripts);

struct Plain {
  virtual ~Plain() = default;
  virtual void OnFrame() = 0;
};
struct PlainA : Plain {
  void OnFrame() override { sink += 1; }
};
struct PlainB : Plain {
  void OnFrame() override { sink ^= 2; }
};
struct PlainC : Plain {
  void OnFrame() override { sink += 3; }
};

void BM_PlainVirtualLoop10k(benchmark::State& state) {
  std::vector<std::unique_ptr<Plain>> objects;
  for (int i = 0; i < kScripts; ++i) {
    // Index 0 makes an A, 1 a B, 2 a C and 3 an A again: 3,334 of the first kind and 3,333 of each
    // other.
    if (i % 3 == 0) objects.push_back(std::make_unique<PlainA>());
    if (i % 3 == 1) objects.push_back(std::make_unique<PlainB>());
    if (i % 3 == 2) objects.push_back(std::make_unique<PlainC>());
  }
  for (auto _ : state) {
    for (auto& o : objects)
      o->OnFrame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kScripts);
}
BENCHMARK(BM_PlainVirtualLoop10k);

}  // namespace
