// Road pieces and street furniture. Road pieces are 11.2 m across (two 3.5 m lanes, kerbs and
// pavements) so any two fit together; their surface is y = 0 and lanes run along z.

#include <algorithm>
#include <cmath>

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

constexpr float kCarriageway = 7.0f;
constexpr float kKerbWidth = 0.2f;
constexpr float kKerbHeight = 0.15f;
constexpr float kPavement = 1.9f;
constexpr float kPieceWidth = kCarriageway + 2.0f * (kKerbWidth + kPavement);  // 11.2 m
constexpr float kLine = 0.15f;    // width of painted lines
constexpr float kPaint = 0.005f;  // paint sits this far above the asphalt

// Road surfaces are cut into cells no wider than this, so a picture lit at its corners still
// shows a lamp's pool on them.
constexpr float kCell = 2.0f;

int cellsAlong(float metres) {
  return std::max(1, static_cast<int>(std::ceil(metres / kCell - 1e-3f)));
}

// A flat piece of road surface facing up, its pattern laid in metres of the model's plan so
// joined pieces and the lines on them carry on without a seam.
void ground(MeshBuilder& mesh, Vec3 center, Vec2 size, int material) {
  constexpr float kPerMetre = 0.25f;
  int nx = cellsAlong(size.x);
  int nz = cellsAlong(size.y);
  Vec2 cell{size.x / static_cast<float>(nx), size.y / static_cast<float>(nz)};
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      Vec3 c{center.x - size.x * 0.5f + cell.x * (static_cast<float>(i) + 0.5f), center.y,
             center.z - size.y * 0.5f + cell.y * (static_cast<float>(k) + 0.5f)};
      Vec2 from{(c.x - cell.x * 0.5f) * kPerMetre, (c.z - cell.y * 0.5f) * kPerMetre};
      Vec2 to{(c.x + cell.x * 0.5f) * kPerMetre, (c.z + cell.y * 0.5f) * kPerMetre};
      mesh.plate(c, Vec3::up(), cell, material, from, to);
    }
}

// Kerb and pavement along one side of a stretch of road `length` long, centred on z = 0. The
// pavement's top is cut into cells as the road's is; pieces meet end to end, so it has no ends,
// and the kerb covers its side towards the road.
void addSide(MeshBuilder& mesh, DraftModel& model, float side, float length) {
  float kerbX = side * (kCarriageway * 0.5f + kKerbWidth * 0.5f);
  mesh.box({kerbX, kKerbHeight * 0.5f, 0.0f}, {kKerbWidth, kKerbHeight, length},
           model.material(palette::kerb));
  float paveX = side * (kCarriageway * 0.5f + kKerbWidth + kPavement * 0.5f);
  int paving = model.material(palette::paving);
  ground(mesh, {paveX, kKerbHeight, 0.0f}, {kPavement, length}, paving);
  mesh.plate({paveX + side * kPavement * 0.5f, kKerbHeight * 0.5f, 0.0f}, Vec3::right() * side,
             {length, kKerbHeight}, paving);
}

DraftModel roadStraight(const char* name, bool crosswalk) {
  constexpr float kLength = 12.0f;
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  ground(mesh, {}, {kCarriageway, kLength}, model.material(palette::asphalt));
  for (float side : {-1.0f, 1.0f})
    addSide(mesh, model, side, kLength);
  int white = model.material(palette::roadPaint);
  float edge = kCarriageway * 0.5f - 0.3f;
  for (float side : {-1.0f, 1.0f})
    ground(mesh, {side * edge, kPaint, 0.0f}, {kLine, kLength}, white);
  if (crosswalk) {
    for (int i = 0; i < 7; ++i)
      ground(mesh, {-3.0f + static_cast<float>(i), kPaint, 0.0f}, {0.5f, 3.0f}, white);
    return model;
  }
  // A dashed centre line: 3 m dashes, 3 m gaps, so it runs on across joined pieces.
  for (float z : {-4.5f, 1.5f})
    ground(mesh, {0.0f, kPaint, z}, {kLine, 3.0f}, white);
  return model;
}

DraftModel roadJunction() {
  DraftModel model("road_junction");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  ground(mesh, {}, {kPieceWidth, kPieceWidth}, model.material(palette::asphalt));
  int kerb = model.material(palette::kerb);
  int paving = model.material(palette::paving);
  float corner = kPavement + kKerbWidth;
  float at = (kPieceWidth - corner) * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      mesh.box({sx * at, kKerbHeight * 0.5f, sz * at}, {corner, kKerbHeight, corner}, kerb);
      mesh.box({sx * (at + kKerbWidth * 0.5f), kKerbHeight * 0.5f + 0.001f,
                sz * (at + kKerbWidth * 0.5f)},
               {kPavement, kKerbHeight, kPavement}, paving);
    }
  // Stop lines across the left half of each approach.
  int white = model.material(palette::roadPaint);
  float stop = kCarriageway * 0.5f + 0.3f;
  ground(mesh, {-kCarriageway * 0.25f, kPaint, -stop}, {kCarriageway * 0.5f, 0.3f}, white);
  ground(mesh, {kCarriageway * 0.25f, kPaint, stop}, {kCarriageway * 0.5f, 0.3f}, white);
  ground(mesh, {stop, kPaint, -kCarriageway * 0.25f}, {0.3f, kCarriageway * 0.5f}, white);
  ground(mesh, {-stop, kPaint, kCarriageway * 0.25f}, {0.3f, kCarriageway * 0.5f}, white);
  return model;
}

DraftModel treeRound() {
  DraftModel model("tree_round");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  mesh.frustum({0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, 0.22f, 0.15f, 6,
               model.material(palette::bark));
  int leaves = model.material(palette::leaves);
  mesh.sphere({0.0f, 4.2f, 0.0f}, {2.0f, 1.8f, 2.0f}, 7, 5, leaves);
  mesh.sphere({0.9f, 3.4f, 0.5f}, {1.2f, 1.0f, 1.2f}, 6, 4, leaves);
  return model;
}

DraftModel treePine() {
  DraftModel model("tree_pine");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}, 0.2f, 6, model.material(palette::bark));
  int pine = model.material(palette::pine);
  for (int tier = 0; tier < 3; ++tier) {
    float y = 1.2f + 1.6f * static_cast<float>(tier);
    mesh.frustum({0.0f, y, 0.0f}, {0.0f, y + 2.6f, 0.0f}, 1.9f - 0.45f * static_cast<float>(tier),
                 0.0f, 8, pine);
  }
  return model;
}

DraftModel streetLight() {
  DraftModel model("street_light");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int steel = model.material(palette::darkSteel);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f}, 0.14f, 8, steel);
  mesh.frustum({0.0f, 0.6f, 0.0f}, {0.0f, 7.0f, 0.0f}, 0.09f, 0.06f, 8, steel);
  // The arm reaches out over the road, +z.
  mesh.box({0.0f, 7.0f, 0.7f}, {0.08f, 0.08f, 1.5f}, steel);
  int lamp = model.addNode("lamp", DraftModel::root, {0.0f, 6.9f, 1.45f});
  model.mesh(lamp).box({0.0f, 0.05f, 0.0f}, {0.35f, 0.16f, 0.6f}, steel);
  model.mesh(lamp).plate({0.0f, -0.04f, 0.0f}, -Vec3::up(), {0.28f, 0.5f},
                         model.material(palette::lampGlow));
  return model;
}

DraftModel barrel(const char* name, const DraftMaterial& paint) {
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int shell = model.material(paint);
  int rim = model.material(palette::steel);
  constexpr float kRadius = 0.29f;  // a 200-litre drum
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.88f, 0.0f}, kRadius, 12, shell);
  for (float y : {0.02f, 0.3f, 0.58f, 0.86f})
    mesh.cylinder({0.0f, y - 0.015f, 0.0f}, {0.0f, y + 0.015f, 0.0f}, kRadius + 0.012f, 12, rim);
  mesh.cylinder({0.12f, 0.88f, 0.0f}, {0.12f, 0.9f, 0.0f}, 0.03f, 6, rim);
  return model;
}

DraftModel hydrant() {
  DraftModel model("fire_hydrant");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.65f, 0.0f}, 0.12f, 8, red);
  mesh.sphere({0.0f, 0.65f, 0.0f}, {0.13f, 0.1f, 0.13f}, 8, 3, red);
  int chrome = model.material(palette::chrome);
  for (float side : {-1.0f, 1.0f})
    mesh.cylinder({side * 0.1f, 0.45f, 0.0f}, {side * 0.2f, 0.45f, 0.0f}, 0.05f, 6, chrome);
  mesh.cylinder({0.0f, 0.45f, 0.1f}, {0.0f, 0.45f, 0.2f}, 0.07f, 6, chrome);
  return model;
}

DraftModel cone() {
  DraftModel model("traffic_cone");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  mesh.box({0.0f, 0.015f, 0.0f}, {0.4f, 0.03f, 0.4f}, model.material(palette::hazardOrange));
  mesh.frustum({0.0f, 0.03f, 0.0f}, {0.0f, 0.7f, 0.0f}, 0.15f, 0.03f, 8,
               model.material(palette::hazardOrange));
  mesh.frustum({0.0f, 0.35f, 0.0f}, {0.0f, 0.45f, 0.0f}, 0.095f, 0.08f, 8,
               model.material(palette::white));
  return model;
}

// A bay for a fire truck: an L at each corner and dashed sides, flat on the ground. Each
// corner mark is its own node, where the game puts the volume the truck must cover.
DraftModel parkingBay() {
  constexpr float kWidth = 4.0f;
  constexpr float kLength = 12.0f;
  constexpr float kArm = 1.0f;
  DraftModel model("parking_bay");
  int yellow = model.material(palette::lineYellow);
  int white = model.material(palette::lineWhite);
  struct Corner {
    const char* name;
    float sx;
    float sz;
  };
  for (Corner c : {Corner{"corner_fl", -1.0f, 1.0f}, Corner{"corner_fr", 1.0f, 1.0f},
                   Corner{"corner_rl", -1.0f, -1.0f}, Corner{"corner_rr", 1.0f, -1.0f}}) {
    int node = model.addNode(c.name, DraftModel::root,
                             {c.sx * kWidth * 0.5f, kPaint, c.sz * kLength * 0.5f});
    MeshBuilder& mesh = model.mesh(node);
    // Both arms point into the bay from the corner.
    mesh.plate({-c.sx * kArm * 0.5f, 0.0f, 0.0f}, Vec3::up(), {kArm, kLine * 2.0f}, yellow);
    mesh.plate({0.0f, 0.001f, -c.sz * kArm * 0.5f}, Vec3::up(), {kLine * 2.0f, kArm}, yellow);
  }
  MeshBuilder& lines = model.mesh(DraftModel::root);
  for (float side : {-1.0f, 1.0f}) {
    for (int dash = 0; dash < 4; ++dash) {
      float z = -kLength * 0.5f + kArm + 0.75f + 2.5f * static_cast<float>(dash);
      lines.plate({side * kWidth * 0.5f, kPaint, z}, Vec3::up(), {kLine, 1.5f}, white);
    }
    lines.plate({0.0f, kPaint, side * kLength * 0.5f}, Vec3::up(), {kWidth - 2.0f * kArm, kLine},
                white);
  }
  return model;
}

}  // namespace

void addStreet(std::vector<DraftModel>& out) {
  out.push_back(roadStraight("road_straight", false));
  out.push_back(roadStraight("road_crosswalk", true));
  out.push_back(roadJunction());
  out.push_back(treeRound());
  out.push_back(treePine());
  out.push_back(streetLight());
  out.push_back(barrel("barrel", palette::carBlue));
  out.push_back(barrel("barrel_hazard", palette::hazardOrange));
  out.push_back(hydrant());
  out.push_back(cone());
  out.push_back(parkingBay());
}
