// Loading a scene from its file: read, check, build and switch; 5,000 objects, and 1,000 to
// 100,000 to show how the cost grows.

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
// script referring to its block's sign.
fs::path writeContent(int blocks) {
  fs::path dir = fs::temp_directory_path() / "ft-scene-load-bench";
  fs::create_directories(dir);
  nlohmann::json objects = nlohmann::json::array();
  for (int b = 0; b < blocks; ++b) {
    std::string block = "Block" + std::to_string(b);
    nlohmann::json kids = nlohmann::json::array();
    kids.push_back({{"name", "Sign"}, {"components", {{"Text", {{"text", block}}}}}});
    for (int i = 1; i < 99; ++i) {
      kids.push_back(
          {{"name", "House" + std::to_string(i)},
           {"position", {i, 0, b}},
           {"components", {{"BoxCollider", {{"size", {4, 6, 4}}}}}},
           {"scripts",
            {{{"type", "Marker"},
              {"fields",
               {{"target", block + "/Sign"}, {"label", block + "/Sign"}, {"speed", 1.5}}}}}}});
    }
    objects.push_back({{"name", block}, {"children", kids}});
  }
  std::ofstream(dir / "big.json") << nlohmann::json{{"objects", objects}}.dump();
  std::ofstream(dir / "scenes.json") << R"({"scenes": [{"name": "Big", "file": "big.json"}]})";
  return dir;
}

void loadRepeatedly(benchmark::State& state, int objects) {
  fs::path dir = writeContent(objects / 100);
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

// Up to the largest scene a file may hold.
void BM_LoadSceneGrowth(benchmark::State& state) {
  loadRepeatedly(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LoadSceneGrowth)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
