// The harbour: a quay crane over the water and the containers it lifts. The crane faces the
// water along +z; its trolley and spreader are nodes so the game can run them along the boom.

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

DraftModel quayCrane() {
  constexpr float kSpan = 16.0f;    // between the rails, x
  constexpr float kBase = 12.0f;    // between the legs on one rail, z
  constexpr float kHeight = 32.0f;  // of the boom
  DraftModel model("dock_crane");
  int gantry = model.addNode("gantry", DraftModel::root, {});
  MeshBuilder& frame = model.mesh(gantry);
  int yellow = model.material(palette::craneYellow);
  int steel = model.material(palette::darkSteel);
  for (float x : {-kSpan * 0.5f, kSpan * 0.5f}) {
    for (float z : {-kBase * 0.5f, kBase * 0.5f}) {
      frame.box({x, kHeight * 0.5f, z}, {1.2f, kHeight, 1.2f}, yellow);
      frame.box({x, 0.6f, z}, {1.6f, 1.2f, 3.0f}, steel);
    }
    frame.box({x, 1.6f, 0.0f}, {1.0f, 1.0f, kBase}, yellow);
    frame.box({x, kHeight - 8.0f, 0.0f}, {0.9f, 0.9f, kBase}, yellow);
  }
  for (float z : {-kBase * 0.5f, kBase * 0.5f})
    frame.box({0.0f, kHeight - 8.0f, z}, {kSpan, 1.0f, 1.0f}, yellow);
  // Two girders reach far out over the water and back over the quay; the trolley runs
  // between them. Stays from the top of the frame hold the girders' ends.
  constexpr float kFront = 36.0f;
  constexpr float kBack = -20.0f;
  for (float x : {-kSpan * 0.5f, kSpan * 0.5f}) {
    frame.box({x, kHeight, (kFront + kBack) * 0.5f}, {1.0f, 2.0f, kFront - kBack}, yellow);
    Vec3 top{x, kHeight + 12.0f, kBase * 0.5f};
    frame.beam({x, kHeight + 1.0f, kBase * 0.5f}, top, {0.9f, 0.9f}, yellow);
    frame.beam(top, {x, kHeight + 1.0f, kFront - 1.0f}, {0.3f, 0.3f}, steel);
    frame.beam(top, {x, kHeight + 1.0f, kBack + 1.0f}, {0.3f, 0.3f}, steel);
  }
  frame.box({0.0f, kHeight + 12.0f, kBase * 0.5f}, {kSpan, 0.8f, 0.8f}, yellow);
  for (float z = kBack + 4.0f; z < kFront; z += 10.0f)
    frame.box({0.0f, kHeight + 0.6f, z}, {kSpan, 0.5f, 0.5f}, yellow);
  frame.box({0.0f, kHeight + 2.5f, kBack + 4.0f}, {kSpan + 1.0f, 3.0f, 7.0f},
            model.material(palette::white));
  int trolley = model.addNode("trolley", gantry, {0.0f, kHeight, 20.0f});
  MeshBuilder& carriage = model.mesh(trolley);
  carriage.box({0.0f, 0.0f, 0.0f}, {kSpan - 1.0f, 1.0f, 4.0f}, steel);
  carriage.box({0.0f, -1.3f, 1.2f}, {2.5f, 1.8f, 2.0f}, model.material(palette::glass));
  for (float x : {-1.5f, 1.5f})
    carriage.box({x, -8.0f, 0.0f}, {0.05f, 15.0f, 0.05f}, steel);
  int spreader = model.addNode("spreader", trolley, {0.0f, -15.5f, 0.0f});
  model.mesh(spreader).box({0.0f, 0.0f, 0.0f}, {2.4f, 0.6f, 6.0f}, yellow);
  return model;
}

// An ISO container, `length` 6.06 or 12.19 m, doors at the back (-z).
DraftModel container(const char* name, float length, const DraftMaterial& paint) {
  constexpr float kWidth = 2.44f;
  constexpr float kHeight = 2.59f;
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int shell = model.material(paint);
  mesh.box({0.0f, kHeight * 0.5f, 0.0f}, {kWidth, kHeight, length}, shell);
  // Corrugated sides: a rib every 0.6 m, proud of the wall.
  int ribs = static_cast<int>(length / 0.6f);
  for (float side : {-1.0f, 1.0f})
    for (int r = 1; r < ribs; ++r) {
      float z = -length * 0.5f + length * static_cast<float>(r) / static_cast<float>(ribs);
      mesh.box({side * kWidth * 0.5f, kHeight * 0.5f, z}, {0.06f, kHeight - 0.3f, 0.12f}, shell);
    }
  int steel = model.material(palette::steel);
  for (float x : {-0.6f, -0.25f, 0.25f, 0.6f})
    mesh.box({x, kHeight * 0.5f, -length * 0.5f - 0.02f}, {0.05f, kHeight - 0.3f, 0.05f}, steel);
  mesh.plate({0.0f, kHeight * 0.5f, -length * 0.5f - 0.01f}, -Vec3::forward(),
             {0.03f, kHeight - 0.2f}, model.material(palette::darkSteel));
  return model;
}

}  // namespace

void addHarbour(std::vector<DraftModel>& out) {
  out.push_back(quayCrane());
  out.push_back(container("container_20_blue", 6.06f, palette::containerBlue));
  out.push_back(container("container_20_green", 6.06f, palette::containerGreen));
  out.push_back(container("container_40_orange", 12.19f, palette::containerOrange));
  out.push_back(container("container_40_red", 12.19f, palette::awningRed));
}
