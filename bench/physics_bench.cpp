// One level-sized world stepped headless, one frame per iteration: 500 static boxes, 20
// traffic cars on four looping lanes, the truck driving circles, the firefighter walking,
// and a spray holding 200 live particles.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/physics/PhysicsWorld.hpp"
#include "support/WorldKit.hpp"

namespace {

SceneObject box(World& world, std::string name, Vec3 at, Vec3 size) {
  SceneObject o = world.createObject(std::move(name));
  o.setPosition(at);
  ColliderData c;
  c.size = size;
  world.components(o)->set(c);
  return o;
}

void buildLevel(World& world) {
  box(world, "Ground", {0.0f, -0.5f, 0.0f}, {600.0f, 1.0f, 600.0f});
  // Houses: a 25 × 20 grid of blocks, kept off the roads and the yard.
  for (int i = 0; i < 500; ++i) {
    float x = -240.0f + 20.0f * static_cast<float>(i % 25);
    float z = 60.0f + 20.0f * static_cast<float>(i / 25);
    box(world, "House" + std::to_string(i), {x, 4.0f, z}, {8.0f, 8.0f, 8.0f});
  }
  // Four lanes round the yard, five cars each.
  for (int l = 0; l < 4; ++l) {
    float r = 30.0f + 6.0f * static_cast<float>(l);
    SceneObject lane = world.createObject("Lane" + std::to_string(l));
    const Vec3 corners[] = {{-r, 0.75f, -r}, {r, 0.75f, -r}, {r, 0.75f, r}, {-r, 0.75f, r}};
    for (int k = 0; k < 4; ++k)
      world.createObject("P" + std::to_string(k), lane).setPosition(corners[k]);
    for (int c = 0; c < 5; ++c) {
      SceneObject car =
          box(world, "Car", {-r + 12.0f * static_cast<float>(c), 0.75f, -r}, {2.0f, 1.5f, 4.0f});
      TrafficCarData d;
      d.lane = lane;
      d.speed = 8.0f;
      world.components(car)->set(d);
    }
  }
  SceneObject truck = box(world, "Truck", {0.0f, 1.0f, -10.0f}, {2.0f, 1.0f, 4.5f});
  world.components(truck)->set(VehicleData{});
  const float wheels[4][2] = {{-1.0f, 1.6f}, {1.0f, 1.6f}, {-1.0f, -1.6f}, {1.0f, -1.6f}};
  for (const auto& w : wheels) {
    SceneObject o = world.createObject("Wheel", truck);
    o.setLocalPosition({w[0], -0.3f, w[1]});
    world.components(o)->set(WheelData{0.4f, 0.4f, w[1] > 0.0f, true});
  }
  SceneObject cam = world.createObject("FollowCam");
  FollowCameraData follow;
  follow.target = truck;
  world.components(cam)->set(follow);

  SceneObject stick = world.createObject("Stick");
  world.components(stick)->set(JoystickData{0.3f, 0.2f, 7.0f});
  SceneObject man = world.createObject("Firefighter");
  man.setPosition({10.0f, 0.0f, 10.0f});
  CharacterData c;
  c.joystick = stick;
  world.components(man)->set(c);
  // Sprays upwards into the open: 100 a second for 2 s holds 200 in the air.
  SceneObject nozzle = world.createObject("fire", man);
  nozzle.setLocalPosition({0.0f, 1.2f, 0.5f});
  nozzle.setLocalRotation(fromEulerDegrees({-60.0f, 0.0f, 0.0f}));
  ParticleEmitterData spray;
  spray.rate = 100.0f;
  spray.speed = 12.0f;
  spray.spread = 8.0f;
  spray.lifetime = 2.0f;
  spray.gravity = 0.2f;
  world.components(nozzle)->set(spray);
}

void BM_PhysicsLevelFrame(benchmark::State& state) {
  WorldKit kit;
  PhysicsWorld physics(kit.log);
  World world(kit.services(&physics));
  buildLevel(world);
  physics.setDriveInput(0.6f, 0.5f);
  // Until the spray is full.
  for (int i = 0; i < 180; ++i)
    world.step();
  for (auto _ : state)
    world.step();
  state.counters["particles"] = static_cast<double>(physics.liveParticles());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
