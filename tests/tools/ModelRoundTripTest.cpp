// Every model the generator makes, written as .glb and read back by the game's reader.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "Catalogue.hpp"
#include "GlbWriter.hpp"
#include "engine/assets/ModelReader.hpp"

namespace {

// Encodes each draft from allModels() to .glb bytes, reads the bytes back, and holds the tests to
// the result. The drafts and the read models sit in two vectors with matching indices, built once
// and shared through generated(), so a test can compare a pair by index or fetch one read model by
// name through model(). The first tests compare structure, normals and winding over the whole set;
// the later ones measure single models in model space, where +x is right, +y up and +z front, in
// metres. The last repeats the read through a real file.
struct Generated {
  std::vector<DraftModel> drafts = allModels();
  std::vector<Model> models;

  Generated() {
    for (const DraftModel& draft : drafts) {
      ModelRead read = readModel(encodeGlb(draft), draft.name() + ".glb");
      // Thrown because gtest's ASSERT macros return from the function and cannot be used in a
      // constructor. The reader's own message travels with the exception.
      if (!read.model) throw std::runtime_error(read.error);
      // One model is pushed per draft, in draft order; the tests that pair the two vectors by
      // index rely on this.
      models.push_back(std::move(*read.model));
    }
  }
};

// Built on the first call and kept until the program ends, so references into it stay valid across
// tests. If the constructor throws, the static stays unset and the next caller tries again, so one
// unreadable model fails each test that comes here.
const Generated& generated() {
  static const Generated all;
  return all;
}

// Matches the file label that Generated gave the reader, so callers pass the name without its
// extension: "coin" finds "coin.glb". The reference points into generated() and needs no copy.
const Model& model(const std::string& name) {
  for (const Model& m : generated().models)
    if (m.file == name + ".glb") return m;
  // An unknown name throws, which gtest reports as a failure of the calling test, so callers need
  // no check of their own.
  throw std::runtime_error("no model " + name);
}

// Shared by the catalogue check and the truck check: a truck added here must exist in the
// catalogue and also meet the size, wheel and headlight rules.
const std::vector<std::string> kFireTrucks{
    "pumper",          "ladder_truck", "tanker",      "rescue",       "crash_tender", "brush_truck",
    "aerial_platform", "hazmat",       "command_car", "water_tender", "heavy_rescue"};

bool near(Vec3 a, Vec3 b) {
  return length(a - b) < 1e-5f;
}

TEST(ModelRoundTrip, EveryPartComesBackWhereItWasBuilt) {
  for (std::size_t m = 0; m < generated().drafts.size(); ++m) {
    const DraftModel& draft = generated().drafts[m];
    const Model& read = generated().models[m];
    SCOPED_TRACE(draft.name());
    // Equal counts, with the unique names checked below, make the lookup by name a one-to-one
    // match, so an extra node in the read model cannot go unnoticed.
    ASSERT_EQ(read.nodes.size(), draft.nodes().size());
    EXPECT_EQ(read.triangleCount(), draft.triangleCount());
    std::set<std::string> names;
    for (const DraftNode& node : draft.nodes()) {
      SCOPED_TRACE(node.name);
      EXPECT_TRUE(names.insert(node.name).second) << "two nodes share the name";
      int at = read.find(node.name);
      // Must stop the test here: a negative index cast to size_t would become a huge one in the
      // next line.
      ASSERT_GE(at, 0);
      const ModelNode& back = read.nodes[static_cast<std::size_t>(at)];
      // Parents are compared by name, not index, so the reader may number its nodes differently. A
      // root, whose parent is negative, counts as the empty name on both sides.
      std::string parent =
          node.parent < 0 ? "" : draft.nodes()[static_cast<std::size_t>(node.parent)].name;
      EXPECT_EQ(back.parent < 0 ? "" : read.nodes[static_cast<std::size_t>(back.parent)].name,
                parent);
      EXPECT_TRUE(near(back.translation, node.translation));
      EXPECT_NEAR(angleBetween(back.rotation, node.rotation), 0.0f, 0.05f);
      // The loop below steps through back.primitives with p and no bounds check, so the counts
      // have to agree first.
      ASSERT_EQ(back.primitives.size(), node.mesh.parts().size());
      std::size_t p = 0;
      // Primitives are expected in the order in which parts() iterates; the key is an index into
      // the draft's material list, while the read primitive carries the material's name.
      for (const auto& [material, part] : node.mesh.parts()) {
        const ModelPrimitive& primitive = back.primitives[p++];
        EXPECT_EQ(primitive.material, draft.materials()[static_cast<std::size_t>(material)].name);
        // Vertices are paired by index, so both their number and their order must survive the
        // trip.
        ASSERT_EQ(primitive.vertices.size(), part.positions.size());
        for (std::size_t v = 0; v < part.positions.size(); ++v)
          ASSERT_TRUE(near(primitive.vertices[v].position, part.positions[v])) << "vertex " << v;
      }
    }
  }
}

// Flat shading: each triangle's corners share its normal, of unit length, on the side its
// corners wind round counter-clockwise; a face turned inside out shows here.
TEST(ModelRoundTrip, TrianglesFaceOutWithUnitNormalsAndIndicesInRange) {
  for (const Model& m : generated().models) {
    SCOPED_TRACE(m.file);
    for (const ModelNode& node : m.nodes)
      for (const ModelPrimitive& p : node.primitives) {
        // The triangle loop reads t, t + 1 and t + 2, which stays inside the list only when its
        // length is a multiple of three.
        ASSERT_EQ(p.indices.size() % 3, 0u);
        // Checked before the winding loop uses these indices; a failed ASSERT leaves the test, so
        // nothing is read out of range.
        for (std::uint32_t i : p.indices)
          ASSERT_LT(i, p.vertices.size());
        for (const ModelVertex& v : p.vertices)
          ASSERT_NEAR(length(v.normal), 1.0f, 1e-4f);
        for (std::size_t t = 0; t < p.indices.size(); t += 3) {
          Vec3 a = p.vertices[p.indices[t]].position;
          // The cross product of two edges points to the side from which the corners run
          // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), facing +z.
          Vec3 facing = cross(p.vertices[p.indices[t + 1]].position - a,
                              p.vertices[p.indices[t + 2]].position - a);
          // The length is twice the triangle's area. A triangle with almost none has no usable
          // direction to normalize, so it is passed over.
          if (length(facing) < 1e-8f) continue;
          // A positive dot product means the stored normal and the winding agree to within 90
          // degrees. Only the first corner's normal is compared.
          ASSERT_GT(dot(normalize(facing), p.vertices[p.indices[t]].normal), 0.0f)
              << node.name << " triangle " << t / 3;
        }
      }
  }
}

// Compares names alone, taken from the drafts and so without ".glb". The catalogue may hold more
// than this list.
TEST(ModelRoundTrip, TheCatalogueHoldsWhatTheLevelsNeed) {
  std::set<std::string> names;
  for (const DraftModel& d : generated().drafts)
    names.insert(d.name());
  std::vector<std::string> needed = kFireTrucks;
  needed.insert(needed.end(), {"firefighter",        "person_man",    "person_woman",
                               "person_child",       "car_sedan",     "van",
                               "house_brick",        "shop_blue",     "tower_office",
                               "road_straight",      "road_junction", "tree_round",
                               "street_light",       "barrel",        "crashed_plane",
                               "crashed_helicopter", "dock_crane",    "container_20_blue",
                               "fire_station",       "parking_bay",   "coin",
                               "checkpoint",         "barrier",       "ladder",
                               "garage_door",        "debris",        "drop_point",
                               "guide_arrow",        "fence",         "helicopter",
                               "hose_reel",          "extinguisher",  "axe",
                               "roof_ladder",        "helmet",        "foam_cannon"});
  // EXPECT rather than ASSERT, so one run lists all the missing names.
  for (const std::string& name : needed)
    EXPECT_TRUE(names.contains(name)) << name;
}

// The box of one node's own primitives in model space; meshes of child nodes are not included. The
// index must be valid, and a node without vertices leaves the box empty.
Bounds nodeBounds(const Model& m, int node) {
  Bounds b;
  for (const ModelPrimitive& p : m.nodes[static_cast<std::size_t>(node)].primitives)
    for (const ModelVertex& v : p.vertices)
      b.add(m.toModel(node, v.position));
  return b;
}

TEST(ModelRoundTrip, FireTrucksAreTruckSizedFaceForwardAndStandOnTheirWheels) {
  for (const std::string& name : kFireTrucks) {
    SCOPED_TRACE(name);
    const Model& truck = model(name);
    // z is the length, x the width and y the height; the ranges are wide enough to cover the whole
    // list of trucks.
    Vec3 size = truck.bounds.size();
    EXPECT_GT(size.z, 4.5f);
    EXPECT_LT(size.z, 12.5f);
    EXPECT_GT(size.x, 1.8f);
    EXPECT_LT(size.x, 3.2f);
    EXPECT_GT(size.y, 1.8f);
    EXPECT_LT(size.y, 5.0f);
    EXPECT_NEAR(truck.bounds.min.y, 0.0f, 0.01f);
    EXPECT_LT(truck.triangleCount(), 3000);
    for (const char* part : {"cab", "body", "light_bar"})
      EXPECT_GE(truck.find(part), 0) << part;
    // Left is -x, front is +z; each wheel sits out at its corner, its tyre on the ground.
    for (auto [wheel, sx, sz] : {std::tuple{"wheel_fl", -1.0f, 1.0f},
                                 {"wheel_fr", 1.0f, 1.0f},
                                 {"wheel_rl", -1.0f, -1.0f},
                                 {"wheel_rr", 1.0f, -1.0f}}) {
      int at = truck.find(wheel);
      ASSERT_GE(at, 0) << wheel;
      // Transforming the zero vector gives the node's origin in model space, which is the point a
      // wheel turns about.
      Vec3 center = truck.toModel(at, {});
      // Multiplying by the sign lets one test serve both sides. On a truck 2.4 m wide the limit is
      // 0.6: a left wheel at x = -1.0 gives 1.0 and passes, while at +1.0 it gives -1.0 and fails.
      EXPECT_GT(center.x * sx, size.x * 0.25f) << wheel;
      EXPECT_GT(center.z * sz, size.z * 0.15f) << wheel;
      // Measured on the wheel's mesh, since its origin lies above the ground.
      EXPECT_NEAR(nodeBounds(truck, at).min.y, 0.0f, 0.01f) << wheel;
    }
    // Headlights are found by material over all nodes, so they may belong to any part of the
    // truck.
    Bounds lights;
    for (std::size_t n = 0; n < truck.nodes.size(); ++n)
      for (const ModelPrimitive& p : truck.nodes[n].primitives)
        if (p.material == "headlight")
          for (const ModelVertex& v : p.vertices)
            lights.add(truck.toModel(static_cast<int>(n), v.position));
    // An empty box has no meaningful minimum, so the comparison below needs at least one headlight
    // vertex.
    ASSERT_FALSE(lights.empty);
    // Uses the rearmost headlight vertex, so all of them must lie in the front 15 percent: with a
    // truck 8 m long whose front is at z = 4, beyond 2.8.
    EXPECT_GT(lights.min.z, truck.bounds.max.z - size.z * 0.15f)
        << "headlights are not at the front";
  }
}

TEST(ModelRoundTrip, TheFirefighterHasLimbsToSwingAndKitOnHisBack) {
  const Model& f = model("firefighter");
  // Accepts 1.75 to 2.05 m, measured over everything worn, helmet included.
  EXPECT_NEAR(f.bounds.size().y, 1.9f, 0.15f);
  for (auto [limb, side] :
       {std::pair{"arm_l", -1.0f}, {"arm_r", 1.0f}, {"leg_l", -1.0f}, {"leg_r", 1.0f}}) {
    int at = f.find(limb);
    ASSERT_GE(at, 0) << limb;
    EXPECT_GT(f.toModel(at, {}).x * side, 0.05f) << limb;
    // Pivoted at the joint: the limb hangs below its node.
    EXPECT_LT(nodeBounds(f, at).max.y, f.toModel(at, {}).y + 0.05f) << limb;
  }
  // The set's foremost vertex must still be behind z = 0, which puts all of it on the back.
  int set = f.find("breathing_set");
  ASSERT_GE(set, 0);
  EXPECT_LT(nodeBounds(f, set).max.z, 0.0f);
  // The helmet has to be the highest thing on the model, to within a centimetre.
  EXPECT_GT(nodeBounds(f, f.find("helmet")).max.y, f.bounds.max.y - 0.01f);
}

TEST(ModelRoundTrip, TheCarriedChildLiesOverTheFirefightersShoulder) {
  const Model& f = model("firefighter");
  // The two models are compared without any offset between them, so the carried figure has to be
  // modelled in the firefighter's own coordinates, ready to be drawn at the same origin.
  const Model& c = model("person_carried");
  Bounds torso = nodeBounds(f, f.find("torso"));
  float shoulder = torso.max.y;
  // Belly on the shoulder: the hips rest on top of it, neither sunk in nor floating.
  Vec3 hips = c.toModel(c.find("torso"), {});
  EXPECT_GT(hips.y, shoulder);
  EXPECT_LT(hips.y, shoulder + 0.2f);
  EXPECT_GT(hips.x, 0.0f) << "not on the right shoulder";
  // Head down the back, feet down the front, both hanging below the shoulder.
  Bounds head = nodeBounds(c, c.find("head"));
  // The foremost point of the head is behind the rearmost point of the torso, so the two cannot
  // overlap.
  EXPECT_LT(head.max.z, torso.min.z);
  EXPECT_LT(head.max.y, shoulder);
  for (const char* leg : {"leg_l", "leg_r"}) {
    Bounds b = nodeBounds(c, c.find(leg));
    EXPECT_GT(b.max.z, torso.max.z) << leg;
    // The lowest point of the leg must hang at least 0.2 m below the shoulder, so legs sticking
    // straight out forward would fail.
    EXPECT_LT(b.min.y, shoulder - 0.2f) << leg;
  }
  // Clear of the firefighter's own head, and off the ground.
  EXPECT_GT(c.bounds.min.y, 0.4f);
  // The child's torso starts to the right of where the firefighter's head ends, which keeps them
  // apart whatever their heights.
  EXPECT_GT(nodeBounds(c, c.find("torso")).min.x, nodeBounds(f, f.find("head")).max.x);
}

// Returns the first match in node order, so a material used on several nodes yields one primitive
// only. The reference points into m, which must outlive it.
const ModelPrimitive& primitiveOf(const Model& m, const std::string& material) {
  for (const ModelNode& n : m.nodes)
    for (const ModelPrimitive& p : n.primitives)
      if (p.material == material) return p;
  throw std::runtime_error(m.file + " has no material " + material);
}

TEST(ModelRoundTrip, PatternedFacesComeBackWithTheirPatternAndCoordinates) {
  // The road's pattern runs in metres of its plan (a quarter to the metre), so pieces laid end
  // to end carry it on; its kerbs have none.
  const Model& road = model("road_straight");
  const ModelPrimitive& asphalt = primitiveOf(road, "asphalt");
  EXPECT_EQ(asphalt.pattern, "asphalt");
  for (const ModelVertex& v : asphalt.vertices) {
    // At x = 2 the coordinate is 0.5, and the pattern repeats after 4 m.
    EXPECT_NEAR(v.uv[0], v.position.x * 0.25f, 1e-5f);
    EXPECT_NEAR(v.uv[1], v.position.z * 0.25f, 1e-5f);
  }
  // The pattern has a name of its own, which need not match the material's.
  EXPECT_EQ(primitiveOf(road, "road_paint").pattern, "paint");
  EXPECT_EQ(primitiveOf(road, "kerb").pattern, "");

  // Each window pane takes one of the pattern's four quarters, and a facade uses several.
  const ModelPrimitive& windows = primitiveOf(model("tower_flats"), "window_glass");
  EXPECT_EQ(windows.pattern, "window");
  std::set<std::pair<int, int>> quarters;
  // Panes are stored as runs of four vertices, with q and q + 2 at opposite corners. Taking the
  // minimum and maximum of those two gives the pane's rectangle even when it is mirrored.
  for (std::size_t q = 0; q + 3 < windows.vertices.size(); q += 4) {
    float u0 = std::min(windows.vertices[q].uv[0], windows.vertices[q + 2].uv[0]);
    float u1 = std::max(windows.vertices[q].uv[0], windows.vertices[q + 2].uv[0]);
    float v0 = std::min(windows.vertices[q].uv[1], windows.vertices[q + 2].uv[1]);
    float v1 = std::max(windows.vertices[q].uv[1], windows.vertices[q + 2].uv[1]);
    EXPECT_FLOAT_EQ(u1 - u0, 0.5f);
    EXPECT_FLOAT_EQ(v1 - v0, 0.5f);
    // The lower corner doubled names the quarter: (0.5, 0) becomes (1, 0).
    quarters.insert({static_cast<int>(u0 * 2.0f), static_cast<int>(v0 * 2.0f)});
  }
  // All four quarters have to turn up on this one facade, not just more than one.
  EXPECT_EQ(quarters.size(), 4u);
}

TEST(ModelRoundTrip, TheLogosBannerIsWhereTheSplashPutsItsTitle) {
  // The splash lays its title over the banner by putting 1.05 m up on its camera's line of
  // sight; the badge and its flame stand above the banner, facing +z.
  const Model& logo = model("logo");
  const ModelPrimitive& red = primitiveOf(logo, "fire_red");
  Bounds banner;
  // Picks out the banner's front face from everything painted in this red: the normal must be
  // within about 26 degrees of +z and the vertex well forward. Other red faces would shift the
  // centre measured below.
  for (const ModelVertex& v : red.vertices)
    if (v.normal.z > 0.9f && v.position.z > 0.4f) banner.add(v.position);
  ASSERT_FALSE(banner.empty);
  EXPECT_NEAR(banner.center().y, 1.05f, 0.01f);
  EXPECT_NEAR(banner.center().x, 0.0f, 0.01f);
  EXPECT_GT(banner.size().x, 4.0f) << "too narrow for the title";
  EXPECT_GT(logo.bounds.max.y, banner.max.y + 2.0f);
  EXPECT_GE(logo.bounds.min.y, 0.0f);
  // The model must reach further in front of z = 0 than behind it, which fails if the emblem is
  // turned round.
  EXPECT_GT(logo.bounds.max.z, -logo.bounds.min.z) << "the emblem is on the back";
}

TEST(ModelRoundTrip, BuildingsStayInsideThePhonesBudget) {
  for (const Model& m : generated().models) {
    // Chosen by prefix, so a new house, shop or tower comes under the limit without being listed.
    // The fire station is compared whole and therefore needs its extension.
    if (m.file.starts_with("house_") || m.file.starts_with("shop_") ||
        m.file.starts_with("tower_") || m.file == "fire_station.glb") {
      EXPECT_LT(m.triangleCount(), 1000) << m.file;
      EXPECT_NEAR(m.bounds.min.y, 0.0f, 0.01f) << m.file;
    }
  }
}

TEST(ModelRoundTrip, TheParkingBayLiesFlatWithAMarkAtEachCorner) {
  const Model& bay = model("parking_bay");
  EXPECT_LT(bay.bounds.size().y, 0.02f);
  for (auto [corner, sx, sz] : {std::tuple{"corner_fl", -1.0f, 1.0f},
                                {"corner_fr", 1.0f, 1.0f},
                                {"corner_rl", -1.0f, -1.0f},
                                {"corner_rr", 1.0f, -1.0f}}) {
    int at = bay.find(corner);
    ASSERT_GE(at, 0) << corner;
    Vec3 c = bay.toModel(at, {});
    // With the signs folded in as for the truck's wheels, the marks must span more than 2 m across
    // and 6 m along.
    EXPECT_GT(c.x * sx, 1.0f) << corner;
    EXPECT_GT(c.z * sz, 3.0f) << corner;
  }
}

// The pieces levels are dressed with stand on the ground at the size the levels place them
// at, centred across x like every model.
TEST(ModelRoundTrip, LevelPiecesHaveTheirSizeAndStandOnTheGround) {
  struct Piece {
    const char* name;
    Vec3 least;
    Vec3 most;
  };
  // Each row gives the smallest and largest size accepted on x, y and z, both ends included.
  const Piece pieces[] = {
      {"coin", {1.1f, 1.1f, 0.1f}, {1.3f, 1.3f, 0.3f}},
      {"checkpoint", {7.8f, 5.0f, 0.3f}, {8.2f, 5.5f, 1.0f}},
      {"barrier", {3.9f, 0.95f, 0.5f}, {4.1f, 1.05f, 0.7f}},
      {"ladder", {2.0f, 1.3f, 10.0f}, {3.0f, 2.0f, 12.0f}},
      {"garage_door", {3.9f, 3.9f, 0.05f}, {4.1f, 4.1f, 0.3f}},
      {"debris", {1.5f, 0.5f, 1.5f}, {2.6f, 1.5f, 2.6f}},
      {"drop_point", {2.4f, 0.02f, 2.4f}, {2.6f, 0.1f, 2.6f}},
      {"guide_arrow", {1.4f, 0.9f, 1.2f}, {1.6f, 1.1f, 1.4f}},  // dipped 35 degrees
      {"fence", {5.9f, 1.9f, 0.1f}, {6.1f, 2.2f, 0.4f}},
      // The store's kit, at its own size: the store scales each to its plinth.
      {"hose_reel", {0.8f, 0.9f, 0.7f}, {1.1f, 1.0f, 1.0f}},
      {"extinguisher", {0.2f, 0.6f, 0.2f}, {0.3f, 0.7f, 0.3f}},
      {"axe", {0.5f, 0.95f, 0.04f}, {0.65f, 1.1f, 0.1f}},
      {"roof_ladder", {0.45f, 2.2f, 0.1f}, {0.55f, 2.3f, 0.3f}},
      {"helmet", {0.35f, 0.2f, 0.35f}, {0.45f, 0.3f, 0.45f}},
      {"foam_cannon", {0.7f, 0.8f, 0.9f}, {1.0f, 1.1f, 1.3f}},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const Model& m = model(piece.name);
    Vec3 size = m.bounds.size();
    // The first entry names std::tuple and so fixes the type for the bare braces after it.
    for (auto [axis, got, least, most] : {std::tuple{"x", size.x, piece.least.x, piece.most.x},
                                          {"y", size.y, piece.least.y, piece.most.y},
                                          {"z", size.z, piece.least.z, piece.most.z}}) {
      EXPECT_GE(got, least) << axis;
      EXPECT_LE(got, most) << axis;
    }
    EXPECT_NEAR(m.bounds.min.y, 0.0f, 0.01f);
    // The sum is twice the centre's offset, so a piece may sit up to 0.25 m off centre.
    EXPECT_NEAR(m.bounds.min.x + m.bounds.max.x, 0.0f, 0.5f);
    EXPECT_LT(m.triangleCount(), 1500);
  }
}

// A script spins the coin about y and raises the ladder about x: each must turn in place.
TEST(ModelRoundTrip, TheCoinSpinsInPlaceAndTheLadderRaisesFromItsHinge) {
  const Model& coin = model("coin");
  // Equal reach on both sides of the y axis, in x and here in z below, means the spin does not
  // make the coin wobble.
  EXPECT_NEAR(coin.bounds.min.x, -coin.bounds.max.x, 0.01f);
  EXPECT_NEAR(coin.bounds.min.z, -coin.bounds.max.z, 0.01f);

  const Model& ladder = model("ladder");
  int turntable = ladder.find("turntable");
  int section = ladder.find("ladder_section");
  ASSERT_GE(turntable, 0);
  ASSERT_GE(section, 0);
  // Siblings, so each can be drawn on an object of its own.
  EXPECT_EQ(ladder.nodes[static_cast<std::size_t>(section)].parent,
            ladder.nodes[static_cast<std::size_t>(turntable)].parent);
  // The section's origin is the point it rotates about, so it must lie at the hinge, up on the
  // turntable.
  Vec3 hinge = ladder.toModel(section, {});
  EXPECT_GT(hinge.y, 1.0f);
  // Uses raw positions, unlike nodeBounds, so distances are measured from the hinge in the
  // section's own axes.
  Bounds own;
  for (const ModelPrimitive& p : ladder.nodes[static_cast<std::size_t>(section)].primitives)
    for (const ModelVertex& v : p.vertices)
      own.add(v.position);
  // Hinged at one end: nothing behind the hinge but its pin, and 10 m ahead of it.
  EXPECT_GT(own.min.z, -0.15f);
  EXPECT_NEAR(own.max.z, 10.0f, 0.3f);
  // With the next line, keeps the underside close to hinge height, from 0.15 m below to 0.05 m
  // above.
  EXPECT_LT(own.min.y, 0.05f);
  EXPECT_GT(own.min.y, -0.15f);
}

// Vertices of `m` inside a box, for checks of what a piece leaves open or where it points.
std::vector<Vec3> verticesWhere(const Model& m, const std::function<bool(Vec3)>& keep) {
  std::vector<Vec3> found;
  for (std::size_t n = 0; n < m.nodes.size(); ++n)
    for (const ModelPrimitive& p : m.nodes[n].primitives)
      for (const ModelVertex& v : p.vertices) {
        // Moved to model space first, so the test given by the caller and the points returned both
        // use the model's axes, whichever node holds the vertex.
        Vec3 at = m.toModel(static_cast<int>(n), v.position);
        if (keep(at)) found.push_back(at);
      }
  return found;
}

TEST(ModelRoundTrip, TheGateLeavesTheRoadOpenAndTheArrowPointsAhead) {
  // Two 3.5 m lanes drive under the banner.
  EXPECT_TRUE(verticesWhere(model("checkpoint"), [](Vec3 p) {
                // Two lanes make 7 m, or 3.5 m either side of the centre. The comparison is
                // strict, so a post may stand exactly at the edge.
                return std::fabs(p.x) < 3.5f && p.y < 3.9f;
              }).empty());
  const Model& arrow = model("guide_arrow");
  std::vector<Vec3> tip =
      verticesWhere(arrow, [&](Vec3 p) { return p.z > arrow.bounds.max.z - 0.1f; });
  ASSERT_FALSE(tip.empty());
  // The arrow is about 1.5 m wide, so a broad end at the front would put vertices far outside this
  // 0.4 m strip.
  for (Vec3 p : tip)
    EXPECT_LT(std::fabs(p.x), 0.2f) << "the arrow's front is not its tip";
}

TEST(ModelRoundTrip, AFileOnDiskReadsLikeTheBytes) {
  const DraftModel& draft = generated().drafts.front();
  std::filesystem::path file = std::filesystem::temp_directory_path() / "roundtrip_model.glb";
  std::vector<std::uint8_t> bytes = encodeGlb(draft);
  EXPECT_EQ(bytes, encodeGlb(draft)) << "the same model must give the same bytes";
  {
    // The enclosing block closes the stream, which flushes the bytes before the reader opens the
    // file. Binary mode keeps newline bytes from being translated where a platform does that.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ModelRead read = readModel(file);
  // Removed before the ASSERT, which would leave the test early and the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(read.model) << read.error;
  // Read from disk, the model is labelled with the full path it was opened by.
  EXPECT_EQ(read.model->file, file.string());
  EXPECT_EQ(read.model->triangleCount(), draft.triangleCount());
  // Compared exactly, without a tolerance, because the same bytes go through the same reader;
  // front() is the same model in both vectors.
  EXPECT_EQ(read.model->bounds.max, generated().models.front().bounds.max);
}

}  // namespace
