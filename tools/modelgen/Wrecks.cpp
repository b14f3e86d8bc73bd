// Crash sites: an airliner broken in two and a helicopter on its side. Each broken-off piece
// is its own node, so a scene can scatter them or set one alight.

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

Quat yaw(float degrees) {
  return angleAxis(degrees, Vec3::up());
}
Quat roll(float degrees) {
  return angleAxis(degrees, Vec3::forward());
}
Quat pitch(float degrees) {
  return angleAxis(degrees, Vec3::right());
}

// A piece of fuselage along +z from its node, torn open at the back end.
void fuselage(DraftModel& model, MeshBuilder& mesh, float length, float radius) {
  int skin = model.material(palette::aircraftWhite);
  int stripe = model.material(palette::liveryBlue);
  int glass = model.material(palette::glass);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, length}, radius, 12, skin);
  for (float side : {-1.0f, 1.0f}) {
    mesh.plate({side * (radius + 0.01f), 0.45f, length * 0.5f}, {side, 0.0f, 0.0f},
               {length - 1.0f, 0.3f}, glass);
    mesh.plate({side * (radius - 0.1f), -0.5f, length * 0.5f}, {side, 0.0f, 0.0f},
               {length - 0.4f, 0.4f}, stripe);
  }
  // Soot round the break.
  mesh.cylinder({0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, 0.6f}, radius + 0.03f, 12,
                model.material(palette::scorched));
}

DraftModel crashedPlane() {
  DraftModel model("crashed_plane");
  int skin = model.material(palette::aircraftWhite);
  constexpr float kRadius = 1.9f;
  // The front half, nose dug into the ground.
  int front = model.addNode("fuselage_front", DraftModel::root, {0.0f, 1.7f, 1.0f},
                            pitch(6.0f) * roll(8.0f));
  MeshBuilder& nose = model.mesh(front);
  fuselage(model, nose, 13.0f, kRadius);
  nose.frustum({0.0f, 0.0f, 13.0f}, {0.0f, -0.4f, 16.0f}, kRadius, 0.4f, 12, skin);
  nose.plate({0.0f, 0.9f, 14.2f}, normalize(Vec3{0.0f, 1.0f, 0.8f}), {1.6f, 0.5f},
             model.material(palette::glass));
  // The back half, turned aside where it broke off, with the tail.
  int rear = model.addNode("fuselage_rear", DraftModel::root, {0.8f, kRadius, -1.5f},
                           yaw(160.0f) * roll(-12.0f));
  MeshBuilder& back = model.mesh(rear);
  fuselage(model, back, 11.0f, kRadius);
  back.frustum({0.0f, 0.0f, 11.0f}, {0.0f, 0.8f, 15.0f}, kRadius, 0.5f, 12, skin);
  back.extrude({{10.5f, 1.2f}, {14.5f, 1.2f}, {15.8f, 6.2f}, {14.3f, 6.2f}}, Axis::X, -0.15f, 0.15f,
               model.material(palette::liveryBlue));
  back.extrude({{-4.5f, 13.0f}, {4.5f, 13.0f}, {1.0f, 15.0f}, {-1.0f, 15.0f}}, Axis::Y, 0.9f, 1.1f,
               skin);
  // A wing lying on the ground, its engine still under it.
  for (float side : {-1.0f, 1.0f}) {
    bool torn = side > 0.0f;
    Vec3 root{side * kRadius, torn ? 0.4f : 1.2f, torn ? -3.0f : 5.0f};
    Quat lean = torn ? yaw(-25.0f) * roll(3.0f) : roll(side * -4.0f);
    int wing = model.addNode(side < 0.0f ? "wing_l" : "wing_r", DraftModel::root, root, lean);
    MeshBuilder& mesh = model.mesh(wing);
    float s = side;
    mesh.extrude({{0.0f, 3.0f}, {0.0f, -1.5f}, {s * 13.0f, -4.5f}, {s * 13.0f, -3.0f}}, Axis::Y,
                 -0.2f, 0.2f, skin);
    int engine = model.material(palette::steel);
    mesh.cylinder({s * 4.5f, -0.9f, -1.5f}, {s * 4.5f, -0.9f, 2.5f}, 0.85f, 10, engine);
    mesh.cylinder({s * 4.5f, -0.9f, 2.45f}, {s * 4.5f, -0.9f, 2.52f}, 0.7f, 10,
                  model.material(palette::darkSteel));
    if (torn)
      mesh.plate({s * 0.5f, 0.21f, 0.5f}, Vec3::up(), {1.5f, 3.0f},
                 model.material(palette::scorched));
  }
  MeshBuilder& ground = model.mesh(DraftModel::root);
  ground.plate({0.0f, 0.02f, 2.0f}, Vec3::up(), {10.0f, 14.0f}, model.material(palette::scorched));
  return model;
}

DraftModel crashedHelicopter() {
  DraftModel model("crashed_helicopter");
  int paint = model.material(palette::fireRed);
  int white = model.material(palette::white);
  int steel = model.material(palette::steel);
  int glass = model.material(palette::glass);
  // Rolled onto its right side.
  int cabin = model.addNode("cabin", DraftModel::root, {0.0f, 1.15f, 0.0f}, roll(-70.0f));
  MeshBuilder& body = model.mesh(cabin);
  body.sphere({0.0f, 0.0f, 0.5f}, {1.1f, 1.2f, 2.0f}, 10, 6, paint);
  body.sphere({0.0f, 0.1f, 1.6f}, {0.95f, 0.85f, 1.1f}, 8, 5, glass);
  body.box({0.0f, 1.2f, 0.0f}, {0.9f, 0.35f, 1.8f}, white);
  for (float side : {-1.0f, 1.0f}) {
    body.box({side * 0.8f, -1.35f, 0.4f}, {0.1f, 0.08f, 3.4f}, steel);
    for (float z : {-0.4f, 1.2f})
      body.box({side * 0.65f, -1.2f, z}, {0.06f, 0.35f, 0.06f}, steel);
  }
  // The tail boom snapped in two: the stub on the body, the end on the ground.
  int boom = model.addNode("tail_boom", cabin, {0.0f, 0.3f, -1.3f});
  model.mesh(boom).frustum({0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, -3.0f}, 0.45f, 0.25f, 8, paint);
  int tail = model.addNode("tail", DraftModel::root, {1.2f, 0.3f, -5.2f}, yaw(35.0f) * roll(80.0f));
  MeshBuilder& end = model.mesh(tail);
  end.frustum({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.6f}, 0.25f, 0.18f, 8, paint);
  end.extrude({{-2.2f, 0.0f}, {-2.8f, 0.0f}, {-3.1f, 1.2f}, {-2.7f, 1.2f}}, Axis::X, -0.05f, 0.05f,
              white);
  int tailRotor = model.addNode("tail_rotor", tail, {0.15f, 0.8f, -2.8f});
  for (float angle : {0.0f, 90.0f})
    model.mesh(tailRotor).placed({}, pitch(angle), [&] {
      model.mesh(tailRotor).box({0.0f, 0.0f, 0.0f}, {0.04f, 1.3f, 0.12f}, steel);
    });
  // The main rotor, torn off its mast and lying beside the cabin, its blades snapped short.
  int rotor = model.addNode("rotor", DraftModel::root, {-2.8f, 0.2f, 1.5f}, yaw(20.0f));
  MeshBuilder& blades = model.mesh(rotor);
  blades.cylinder({0.0f, -0.15f, 0.0f}, {0.0f, 0.15f, 0.0f}, 0.2f, 8, steel);
  constexpr float kBlade[4] = {3.8f, 1.6f, 2.9f, 0.9f};  // metres left of each blade
  for (int b = 0; b < 4; ++b) {
    float length = kBlade[b];
    blades.placed({}, yaw(90.0f * static_cast<float>(b)) * roll(b % 2 == 0 ? 4.0f : -3.0f), [&] {
      blades.box({length * 0.5f + 0.15f, 0.0f, 0.0f}, {length, 0.05f, 0.3f},
                 model.material(palette::darkSteel));
    });
  }
  model.mesh(DraftModel::root)
      .plate({0.0f, 0.02f, -1.5f}, Vec3::up(), {6.0f, 9.0f}, model.material(palette::scorched));
  return model;
}

}  // namespace

void addWrecks(std::vector<DraftModel>& out) {
  out.push_back(crashedPlane());
  out.push_back(crashedHelicopter());
}
