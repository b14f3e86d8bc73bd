// Loading a scene from its file: read, check, build and switch; 5,000 objects written out or
// as prefab instances, and 1,000 to 20,000 (the most a scene file may hold) to show how the
// cost grows.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.hpp"
#include "support/WorldKit.hpp"

namespace fs = std::filesystem;

namespace {

class Marker : public GameScript {
 public:
  SceneObject target;
  TextLabel label;
  float speed = 0.0f;
  static void describe(TypeBuilder<Marker>& t) {
    t.field("target", &Marker::target)
        .field("label", &Marker::label)
        .field("speed", &Marker::speed);
  }
};

// Blocks of 100 objects: a block root with 99 children, every child with a collider and a
// script referring to its block's sign. With `prefabs`, each house is an instance of one
// prefab file that holds its collider and script, its fields set by overrides.
fs::path writeContent(int blocks, bool prefabs = false) {
  fs::path dir = fs::temp_directory_path() / "ft-scene-load-bench";
  fs::create_directories(dir);
  nlohmann::json objects = nlohmann::json::array();
  for (int b = 0; b < blocks; ++b) {
    std::string block = "Block" + std::to_string(b);
    nlohmann::json kids = nlohmann::json::array();
    kids.push_back({{"name", "Sign"}, {"components", {{"Text", {{"text", block}}}}}});
    for (int i = 1; i < 99; ++i) {
      nlohmann::json fields = {
          {"target", block + "/Sign"}, {"label", block + "/Sign"}, {"speed", 1.5}};
      std::string name = "House" + std::to_string(i);
      if (prefabs) {
        kids.push_back({{"prefab", "house.json"},
                        {"name", name},
                        {"position", {i, 0, b}},
                        {"overrides", {{".", {{"scripts", {{"Marker", {{"fields", fields}}}}}}}}}});
        continue;
      }
      kids.push_back({{"name", name},
                      {"position", {i, 0, b}},
                      {"components", {{"BoxCollider", {{"size", {4, 6, 4}}}}}},
                      {"scripts", {{{"type", "Marker"}, {"fields", fields}}}}});
    }
    objects.push_back({{"name", block}, {"children", kids}});
  }
  std::ofstream(dir / "house.json")
      << nlohmann::json{{"name", "House"},
                        {"components", {{"BoxCollider", {{"size", {4, 6, 4}}}}}},
                        {"scripts", {{{"type", "Marker"}, {"fields", {{"speed", 1.0}}}}}}}
             .dump();
  std::ofstream(dir / "big.json") << nlohmann::json{{"objects", objects}}.dump();
  std::ofstream(dir / "scenes.json") << R"({"scenes": [{"name": "Big", "file": "big.json"}]})";
  return dir;
}

void loadRepeatedly(benchmark::State& state, int objects, bool prefabs = false) {
  fs::path dir = writeContent(objects / 100, prefabs);
  Registry registry;
  registry.add<Marker>("Marker");
  WorldKit kit({}, loadBuildList(dir, registry).scenes);
  World world(kit.services());
  for (auto _ : state) {
    kit.loader.loadIndex(0);
    world.step();
  }
  if (world.objects().size() != static_cast<size_t>(objects))
    state.SkipWithError("the scene did not load whole");
  state.counters["per object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove_all(dir);
}

void BM_LoadScene5000Objects(benchmark::State& state) {
  loadRepeatedly(state, 5000);
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

void BM_LoadScene5000PrefabInstances(benchmark::State& state) {
  loadRepeatedly(state, 5000, true);
}
BENCHMARK(BM_LoadScene5000PrefabInstances)->Unit(benchmark::kMillisecond);

// Up to the largest scene a file may hold.
void BM_LoadSceneGrowth(benchmark::State& state) {
  loadRepeatedly(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LoadSceneGrowth)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
