/*
 * Supplies the wheels, lamps and cabin shared by cars and trucks, and the side profiles their
 * bodies are cut from. A WheelLayout gives both the wheels and, through wheelArches, the openings
 * for them; bottomEdge turns those into the lower edge of a profile, which is closed over the top
 * and extruded across the width. Profile points are (z, y) and run from back to front along the
 * bottom, then back along the top. Lamp and cabin helpers draw into the caller's mesh with
 * material numbers taken from the model, so the two must belong together.
 */
#include "VehicleKit.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Palette.hpp"

namespace {

// The node sits at the hub and the parts are built round its x axis, so turning the node about x
// rolls the wheel in place. The side is -1 on the left and 1 on the right, and mirrors the rim and
// the twin tyre.
void addWheel(DraftModel& model, const std::string& name, Vec3 at, const WheelLayout& layout,
              float side, int rim) {
  int node = model.addNode(name, DraftModel::root, at);
  MeshBuilder& mesh = model.mesh(node);
  int tyre = model.material(palette::tyre);
  float w = layout.width * 0.5f;
  // Twins depend on position, not on which axle it is: only wheels behind the model's centre get
  // them.
  int tyres = layout.twinRear && at.z < 0.0f ? 2 : 1;
  // The tyre is a prism standing on a flat, so its corners reach past the wheel's radius for
  // the flat itself to touch the road.
  constexpr int kTyreSides = 12;
  // With 12 sides the half angle is 15 degrees, so a radius of 0.5 gives corners at about 0.518.
  float corner = layout.radius / std::cos(std::numbers::pi_v<float> / kTyreSides);
  for (int t = 0; t < tyres; ++t) {
    // A twin's second tyre sits inboard, so the outer face stays where a single one would be.
    float inboard = -side * static_cast<float>(t) * (layout.width + 0.03f);
    mesh.cylinder({inboard - w, 0.0f, 0.0f}, {inboard + w, 0.0f, 0.0f}, corner, kTyreSides, tyre);
  }
  // The rim disc is mostly sunk in the tyre and shows by 0.01 m; the hub cap then stands out
  // another 0.04 m.
  float face = side * (w + 0.01f);
  mesh.cylinder({face - side * 0.02f, 0.0f, 0.0f}, {face, 0.0f, 0.0f}, layout.radius * 0.55f, 8,
                rim);
  mesh.cylinder({face, 0.0f, 0.0f}, {face + side * 0.04f, 0.0f, 0.0f}, layout.radius * 0.18f, 6,
                rim);
}

}  // namespace

// Returns openings in order from back to front that never overlap, and at least one, since the
// front axle is always added. All share one top, 0.08 m above the wheel's height.
std::vector<Arch> wheelArches(const WheelLayout& layout) {
  std::vector<float> axles = layout.rearZ;
  axles.push_back(layout.frontZ);
  std::sort(axles.begin(), axles.end());
  float reach = layout.radius + 0.12f;
  float top = layout.radius * 2.0f + 0.08f;
  std::vector<Arch> arches;
  for (float z : axles) {
    // Close axles share one opening. With radius 0.5 the reach is 0.62, so axles at -3 and -1.8
    // would give -3.62 to -2.38 and -2.42 to -1.18, which merge into -3.62 to -1.18. Comparing
    // with the last arch alone works because the axles are sorted.
    if (!arches.empty() && arches.back().to >= z - reach)
      arches.back().to = z + reach;
    else
      arches.push_back({z - reach, z + reach, top});
  }
  return arches;
}

// The arches must come sorted and apart, as wheelArches returns them, or the edge would cross
// itself. The caller closes the outline by adding the upper points from front to back.
std::vector<Vec2> bottomEdge(float back, float front, float floor,
                             const std::vector<Arch>& arches) {
  std::vector<Vec2> edge{{back, floor}};
  for (const Arch& arch : arches) {
    // Arches that miss this part, or run off its ends, leave the edge straight.
    if (arch.top <= floor + 0.05f || arch.from < back + 0.1f || arch.to > front - 0.1f) continue;
    // Capped at half the opening's height so the upright sides never vanish: floor 0.7 and top
    // 1.08 give 0.19, not 0.25.
    float chamfer = std::min(0.25f, (arch.top - floor) * 0.5f);
    edge.insert(edge.end(), {{arch.from, floor},
                             {arch.from, arch.top - chamfer},
                             {arch.from + chamfer, arch.top},
                             {arch.to - chamfer, arch.top},
                             {arch.to, arch.top - chamfer},
                             {arch.to, floor}});
  }
  edge.push_back({front, floor});
  return edge;
}

void addWheels(DraftModel& model, const WheelLayout& layout, const DraftMaterial& rim) {
  int rimMaterial = model.material(rim);
  float x = layout.track * 0.5f;
  // The hub is one radius up, which puts the tyre's flat on the road at y = 0.
  float y = layout.radius;
  addWheel(model, "wheel_fl", {-x, y, layout.frontZ}, layout, -1.0f, rimMaterial);
  addWheel(model, "wheel_fr", {x, y, layout.frontZ}, layout, 1.0f, rimMaterial);
  for (std::size_t i = 0; i < layout.rearZ.size(); ++i) {
    // The last entry of rearZ gets the "r" names and an earlier one the "m" names, so the rearmost
    // axle belongs at the end, and names stay unique for up to two rear axles.
    bool last = i + 1 == layout.rearZ.size();
    std::string side = last ? "r" : "m";
    float z = layout.rearZ[i];
    addWheel(model, "wheel_" + side + "l", {-x, y, z}, layout, -1.0f, rimMaterial);
    addWheel(model, "wheel_" + side + "r", {x, y, z}, layout, 1.0f, rimMaterial);
  }
}

int addLightBar(DraftModel& model, int parent, Vec3 center, float width) {
  // The origin is the underside of the base, so center.y is the height of the roof it rests on.
  int node = model.addNode("light_bar", parent, center);
  MeshBuilder& mesh = model.mesh(node);
  int base = model.material(palette::darkSteel);
  int red = model.material(palette::beaconRed);
  int blue = model.material(palette::beaconBlue);
  mesh.box({0.0f, 0.03f, 0.0f}, {width, 0.06f, 0.3f}, base);
  constexpr int kLamps = 4;
  float step = width / kLamps;
  for (int i = 0; i < kLamps; ++i) {
    // A 1.6 m bar has lamps at -0.6, -0.2, 0.2 and 0.6, red first.
    float x = -width * 0.5f + step * (static_cast<float>(i) + 0.5f);
    mesh.bevelBox({x, 0.12f, 0.0f}, {step * 0.9f, 0.12f, 0.26f}, 0.03f, i % 2 == 0 ? red : blue);
  }
  return node;
}

void addHeadlights(MeshBuilder& mesh, DraftModel& model, float front, float width, float lampY,
                   float bumperY) {
  int light = model.material(palette::headlight);
  float x = width * 0.5f - 0.22f;
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * x, lampY, front + 0.01f}, {0.3f, 0.18f, 0.04f}, light);
  // Reaches from 0.01 m inside the front to 0.13 m ahead of it; callers that need an exact overall
  // length must allow for that.
  mesh.bevelBox({0.0f, bumperY, front + 0.06f}, {width + 0.04f, 0.22f, 0.14f}, 0.04f,
                model.material(palette::chrome));
}

void addTailLights(MeshBuilder& mesh, DraftModel& model, float back, float width, float lampY,
                   float bumperY) {
  int tail = model.material(palette::tailLight);
  float x = width * 0.5f - 0.2f;
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * x, lampY, back - 0.01f}, {0.22f, 0.18f, 0.04f}, tail);
  mesh.box({0.0f, bumperY, back - 0.05f}, {width, 0.16f, 0.1f}, model.material(palette::darkSteel));
}

// Extrudes the cabin as a solid and lays the glass 0.01 m outside it. The top must be above the
// sill, as the slopes divide by their difference.
void addCabin(MeshBuilder& mesh, DraftModel& model, const CabinShape& s, int paint) {
  float halfW = s.width * 0.5f;
  std::vector<Vec2> outline = bottomEdge(s.back, s.front, s.floor, s.arches);
  outline.insert(outline.end(), {{s.front, s.sill},
                                 {s.front - s.rake, s.top},
                                 {s.back + s.rearRake, s.top},
                                 {s.back, s.sill}});
  mesh.extrude(outline, Axis::X, -halfW, halfW, paint);
  int glass = model.material(palette::glass);
  // The windscreen's z at height y. With front 0.9, sill 0.9, top 1.45 and rake 0.55, the glass
  // runs from z 0.84 at y 0.96 to z 0.45 at y 1.35.
  auto frontAt = [&](float y) { return s.front - s.rake * (y - s.sill) / (s.top - s.sill); };
  float low = s.sill + 0.06f;
  float high = s.top - 0.1f;
  // Swapping rise and rake gives the direction square to the windscreen; with no rake it points
  // straight ahead.
  Vec3 out = normalize(Vec3{0.0f, s.rake, s.top - s.sill});
  Vec3 lift = out * 0.01f;
  float inset = halfW - 0.1f;
  mesh.face({Vec3{-inset, low, frontAt(low)} + lift, Vec3{inset, low, frontAt(low)} + lift,
             Vec3{inset, high, frontAt(high)} + lift, Vec3{-inset, high, frontAt(high)} + lift},
            out, glass);
  auto backAt = [&](float y) { return s.back + s.rearRake * (y - s.sill) / (s.top - s.sill); };
  if (s.rearRake > 0.0f) {
    Vec3 rear = normalize(Vec3{0.0f, s.rearRake, -(s.top - s.sill)});
    Vec3 off = rear * 0.01f;
    mesh.face({Vec3{-inset, low, backAt(low)} + off, Vec3{inset, low, backAt(low)} + off,
               Vec3{inset, high, backAt(high)} + off, Vec3{-inset, high, backAt(high)} + off},
              rear, glass);
  }
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (halfW + 0.01f);
    // The side glass follows both slopes, leaving pillars of 0.15 m behind and 0.1 m in front.
    mesh.face({{x, low, backAt(low) + 0.15f},
               {x, low, frontAt(low) - 0.1f},
               {x, high, frontAt(high) - 0.1f},
               {x, high, backAt(high) + 0.15f}},
              {side, 0.0f, 0.0f}, glass);
  }
}
