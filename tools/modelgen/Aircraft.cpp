// A helicopter in one piece, standing on its skids: the news and air-ambulance machines
// that hover over a call. The main rotor is left to the scene, which spins it.

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

Quat pitch(float degrees) {
  return angleAxis(degrees, Vec3::right());
}

DraftModel helicopter() {
  DraftModel model("helicopter");
  int paint = model.material(palette::fireRed);
  int white = model.material(palette::white);
  int steel = model.material(palette::steel);
  int glass = model.material(palette::glass);
  int cabin = model.addNode("cabin", DraftModel::root, {0.0f, 1.35f, 0.0f});
  MeshBuilder& body = model.mesh(cabin);
  body.sphere({0.0f, 0.0f, 0.5f}, {1.1f, 1.2f, 2.0f}, 10, 6, paint);
  body.sphere({0.0f, 0.1f, 1.6f}, {0.95f, 0.85f, 1.1f}, 8, 5, glass);
  body.box({0.0f, 1.2f, 0.0f}, {0.9f, 0.35f, 1.8f}, white);
  // The mast the scene's rotor turns on.
  body.cylinder({0.0f, 1.35f, 0.2f}, {0.0f, 1.75f, 0.2f}, 0.12f, 8, steel);
  for (float side : {-1.0f, 1.0f}) {
    body.box({side * 0.8f, -1.3f, 0.4f}, {0.1f, 0.08f, 3.4f}, steel);
    for (float z : {-0.4f, 1.2f})
      body.box({side * 0.65f, -1.15f, z}, {0.06f, 0.35f, 0.06f}, steel);
  }
  int boom = model.addNode("tail_boom", cabin, {0.0f, 0.3f, -1.3f});
  MeshBuilder& tail = model.mesh(boom);
  tail.frustum({0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, -5.4f}, 0.45f, 0.2f, 8, paint);
  tail.extrude({{-4.6f, 0.2f}, {-5.4f, 0.3f}, {-5.8f, 1.5f}, {-5.3f, 1.5f}}, Axis::X, -0.05f, 0.05f,
               white);
  int tailRotor = model.addNode("tail_rotor", boom, {0.15f, 0.9f, -5.5f});
  for (float angle : {0.0f, 90.0f})
    model.mesh(tailRotor).placed({}, pitch(angle), [&] {
      model.mesh(tailRotor).box({0.0f, 0.0f, 0.0f}, {0.04f, 1.3f, 0.12f}, steel);
    });
  return model;
}

}  // namespace

void addAircraft(std::vector<DraftModel>& out) {
  out.push_back(helicopter());
}
