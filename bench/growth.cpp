// One row of the growth table: builds a world of N objects of one kind, then reports the
// time to build it and step its first frame, the second frame, the median and the slowest of
// the next frames and the peak resident memory of the process, as one tab-separated line.
// bench/growth-table runs it once per row, each in a process of its own, so the peaks do not mix.
//
//   growth <objects> <bare|scripts|colliders|both|moving> [frames]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "support/WorldKit.hpp"

namespace {

int sink = 0;

// A script with per-frame work, as the game's components have.
class Ticker : public GameScript {
 public:
  void OnFrame() override { sink += 1; }
};

// Moves its kinematic object along x every frame: the body is followed every frame.
class Slider : public GameScript {
 public:
  void OnFrame() override {
    Vec3 p = object().position();
    object().setPosition({p.x + 0.01f, p.y, p.z});
  }
};

enum class Kind { Bare, Scripts, Colliders, Both, Moving };

bool parseKind(std::string_view s, Kind& kind) {
  const std::pair<std::string_view, Kind> names[] = {{"bare", Kind::Bare},
                                                     {"scripts", Kind::Scripts},
                                                     {"colliders", Kind::Colliders},
                                                     {"both", Kind::Both},
                                                     {"moving", Kind::Moving}};
  for (const auto& [name, k] : names) {
    if (s == name) {
      kind = k;
      return true;
    }
  }
  return false;
}

void build(World& world, int count, Kind kind) {
  static const ScriptType ticker = describeScript<Ticker>("Ticker");
  static const ScriptType slider = describeScript<Slider>("Slider");
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    SceneObject o = world.createObject("Object");
    o.setPosition({4.0f * static_cast<float>(i % side), 1.0f, 4.0f * static_cast<float>(i / side)});
    if (kind != Kind::Bare && kind != Kind::Scripts) {
      ColliderData c;
      c.size = {2.0f, 2.0f, 2.0f};
      world.components(o)->set(c);
    }
    if (kind == Kind::Moving) world.components(o)->set(BodyData{BodyType::Kinematic, 1.0f});
    if (kind == Kind::Scripts || kind == Kind::Both) world.addScript(o, ticker);
    if (kind == Kind::Moving) world.addScript(o, slider);
  }
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  Kind kind{};
  int count = argc >= 3 ? std::atoi(argv[1]) : 0;
  int frames = argc >= 4 ? std::atoi(argv[3]) : 60;
  if (argc < 3 || count <= 0 || frames <= 0 || !parseKind(argv[2], kind)) {
    std::fprintf(stderr, "usage: growth <objects> <bare|scripts|colliders|both|moving> [frames]\n");
    return 2;
  }
  WorldKit kit;
  PhysicsWorld physics(kit.log);
  World world(kit.services(&physics));
  auto t0 = std::chrono::steady_clock::now();
  build(world, count, kind);
  world.step();
  double load = msSince(t0);
  // The frame after a load is where a broadphase settles; it is shown apart.
  t0 = std::chrono::steady_clock::now();
  world.step();
  double second = msSince(t0);
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    t0 = std::chrono::steady_clock::now();
    world.step();
    times.push_back(msSince(t0));
  }
  std::sort(times.begin(), times.end());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d\t%s\t%.1f\t%.2f\t%.3f\t%.3f\t%.0f\n", count, argv[2], load, second,
              times[times.size() / 2], times.back(), static_cast<double>(usage.ru_maxrss) / 1024.0);
  return sink == -1;
}
