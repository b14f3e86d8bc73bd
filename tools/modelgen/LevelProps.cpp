// The pieces levels are dressed with: coins to pick up, the checkpoint gate, barriers and
// fences that close roads, the station's roll-up door, a loose aerial ladder, wreckage, and
// the marks that tell the player where to go and where to drop what they carry.

#include <cmath>
#include <numbers>

#include "Catalogue.hpp"
#include "Palette.hpp"
#include "TruckKit.hpp"

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

Quat turn(float degrees, Vec3 axis) {
  return angleAxis(degrees, axis);
}

// A flat-sided ring round `axis` through `center`, between two radii, `depth` along the axis:
// a coin's rim, a painted circle. Its four walls face away from the solid between the radii.
void ring(MeshBuilder& mesh, Vec3 center, Vec3 axis, float inner, float outer, float depth,
          int segments, int material) {
  Vec3 ref = std::fabs(axis.y) < 0.99f ? Vec3::up() : Vec3::forward();
  Vec3 u = normalize(cross(axis, ref));
  Vec3 v = cross(axis, u);
  Vec3 front = center + axis * (depth * 0.5f);
  Vec3 back = center - axis * (depth * 0.5f);
  auto radial = [&](int k) {
    float angle = (static_cast<float>(k) + 0.5f) * kTau / static_cast<float>(segments);
    return u * std::cos(angle) + v * std::sin(angle);
  };
  for (int k = 0; k < segments; ++k) {
    Vec3 a = radial(k);
    Vec3 b = radial(k + 1);
    Vec3 out = normalize(a + b);
    mesh.face({front + a * inner, front + a * outer, front + b * outer, front + b * inner}, axis,
              material);
    mesh.face({back + a * inner, back + a * outer, back + b * outer, back + b * inner}, -axis,
              material);
    mesh.face({back + a * outer, back + b * outer, front + b * outer, front + a * outer}, out,
              material);
    mesh.face({back + a * inner, back + b * inner, front + b * inner, front + a * inner}, -out,
              material);
  }
}

// A five-pointed star in a front view (x, y), a point up, `radius` to its points.
std::vector<Vec2> star(Vec2 center, float radius) {
  std::vector<Vec2> outline;
  for (int k = 0; k < 10; ++k) {
    float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(k) / 5.0f);
    float r = k % 2 == 0 ? radius : radius * 0.42f;
    outline.push_back({center.x + r * std::cos(angle), center.y + r * std::sin(angle)});
  }
  return outline;
}

// Upright, its faces to ±z, so a script spinning it about y shows both; its centre is on the y
// axis, so the spin stays in place.
DraftModel coin() {
  constexpr float kRadius = 0.6f;
  constexpr float kCentre = kRadius;  // its rim touches the ground
  constexpr float kFace = 0.06f;      // half the thickness of the disc inside the rim
  DraftModel model("coin");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int gold = model.material(palette::gold);
  int rim = model.material(palette::goldRim);
  Vec3 centre{0.0f, kCentre, 0.0f};
  mesh.cylinder(centre - Vec3{0.0f, 0.0f, kFace}, centre + Vec3{0.0f, 0.0f, kFace}, kRadius - 0.08f,
                20, gold);
  ring(mesh, centre, Vec3::forward(), kRadius - 0.1f, kRadius, 2.0f * kFace + 0.06f, 20, rim);
  for (float side : {-1.0f, 1.0f}) {
    float from = side * kFace;
    mesh.extrude(star({0.0f, kCentre}, 0.36f), Axis::Z, from, from + side * 0.04f, rim);
  }
  return model;
}

// Two posts either side of the road and a chequered banner across the top, like a finish gate;
// the banner is chequered on both faces so it reads from either way along the road.
DraftModel checkpoint() {
  constexpr float kSpan = 8.0f;    // between the posts' outer faces
  constexpr float kHeight = 5.0f;  // to the top of the banner
  constexpr float kBanner = 1.0f;  // its height
  constexpr float kSquare = 0.5f;  // one chequer
  constexpr float kPost = 0.35f;
  DraftModel model("checkpoint");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  int white = model.material(palette::white);
  int black = model.material(palette::chequerBlack);
  int concrete = model.material(palette::concrete);
  float postX = kSpan * 0.5f - kPost * 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    mesh.box({side * postX, 0.2f, 0.0f}, {0.55f, 0.4f, 0.8f}, concrete);
    mesh.box({side * postX, kHeight * 0.5f, 0.0f}, {kPost, kHeight, kPost}, red);
    mesh.frustum({side * postX, kHeight, 0.0f}, {side * postX, kHeight + 0.35f, 0.0f}, 0.2f, 0.0f,
                 6, red);
  }
  float inner = kSpan - 2.0f * kPost;
  float bannerY = kHeight - kBanner * 0.5f;
  mesh.box({0.0f, bannerY, 0.0f}, {inner, kBanner, 0.1f}, white);
  int columns = static_cast<int>(inner / kSquare);
  float first = -static_cast<float>(columns) * kSquare * 0.5f + kSquare * 0.5f;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < columns; ++column) {
      if ((row + column) % 2 != 0) continue;
      float x = first + kSquare * static_cast<float>(column);
      float y = bannerY - kSquare * 0.5f + kSquare * static_cast<float>(row);
      for (float side : {-1.0f, 1.0f})
        mesh.plate({x, y, side * 0.051f}, {0.0f, 0.0f, side}, {kSquare, kSquare}, black);
    }
  return model;
}

// A concrete road barrier, 4 m along x, its sloped faces to ±z; painted in red and white
// blocks over a bare concrete foot.
DraftModel barrier() {
  constexpr float kLength = 4.0f;
  constexpr int kStripes = 8;
  DraftModel model("barrier");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int concrete = model.material(palette::concrete);
  int red = model.material(palette::fireRed);
  int white = model.material(palette::white);
  // Side view (z, y): a wide foot, a steep lower face, a near-upright upper face.
  std::vector<Vec2> foot{{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.08f}, {-0.3f, 0.08f}};
  std::vector<Vec2> body{{-0.3f, 0.08f}, {0.3f, 0.08f}, {0.3f, 0.15f},   {0.14f, 0.33f},
                         {0.1f, 1.0f},   {-0.1f, 1.0f}, {-0.14f, 0.33f}, {-0.3f, 0.15f}};
  mesh.extrude(foot, Axis::X, -kLength * 0.5f, kLength * 0.5f, concrete);
  float stripe = kLength / static_cast<float>(kStripes);
  for (int s = 0; s < kStripes; ++s) {
    float from = -kLength * 0.5f + stripe * static_cast<float>(s);
    mesh.extrude(body, Axis::X, from, from + stripe, s % 2 == 0 ? red : white);
  }
  return model;
}

// A loose aerial ladder: a turntable on the ground and a ladder hinged on it. The ladder's
// node sits on the hinge and runs 10 m along +z, so turning it about x raises it (a negative
// angle lifts the tip). The two are siblings, so a scene can draw each on an object of its
// own (a Model's `node`): the ladder's object a child of the turntable's, placed on the hinge.
DraftModel aerialLadder() {
  constexpr float kLength = 10.0f;
  DraftModel model("ladder");
  int turntable = model.addNode("turntable", DraftModel::root, {});
  MeshBuilder& base = model.mesh(turntable);
  int steel = model.material(palette::steel);
  int red = model.material(palette::fireRed);
  base.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.15f, 0.0f}, 1.3f, 14,
                model.material(palette::darkSteel));
  base.cylinder({0.0f, 0.15f, 0.0f}, {0.0f, 0.45f, 0.0f}, 1.1f, 14, steel);
  base.box({0.0f, 0.75f, -0.2f}, {1.2f, 0.6f, 1.2f}, red);
  for (float side : {-1.0f, 1.0f})
    base.box({side * 0.5f, 1.15f, -0.45f}, {0.14f, 0.6f, 0.5f}, red);
  int ladder =
      addLadder(model, DraftModel::root, "ladder_section", {0.0f, 1.3f, -0.45f}, kLength, 0.8f);
  MeshBuilder& section = model.mesh(ladder);
  // A second, narrower fly inside the first, and the pin it pivots on.
  int chrome = model.material(palette::chrome);
  for (float side : {-0.3f, 0.3f})
    section.box({side, 0.3f, kLength * 0.55f}, {0.06f, 0.12f, kLength * 0.9f}, chrome);
  section.cylinder({-0.6f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f}, 0.1f, 8, steel);
  section.box({0.0f, 0.12f, kLength - 0.1f}, {0.9f, 0.2f, 0.04f},
              model.material(palette::reflectiveYellow));
  return model;
}

// The station's roll-up door: slats across a 4 m by 4 m opening, facing +z, standing on the
// ground; a script lifts it on y. Both sides are solid, so it reads from inside the bay too.
DraftModel garageDoor() {
  constexpr float kWidth = 4.0f;
  constexpr float kHeight = 4.0f;
  constexpr int kSlats = 16;
  DraftModel model("garage_door");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  int groove = model.material(palette::darkSteel);
  int steel = model.material(palette::steel);
  mesh.box({0.0f, kHeight * 0.5f, 0.0f}, {kWidth - 0.02f, kHeight - 0.02f, 0.03f}, groove);
  float pitch = (kHeight - 0.12f) / static_cast<float>(kSlats);
  for (int s = 0; s < kSlats; ++s) {
    float y = 0.12f + pitch * (static_cast<float>(s) + 0.5f);
    mesh.bevelBox({0.0f, y, 0.0f}, {kWidth, pitch - 0.03f, 0.07f}, 0.015f, red);
  }
  mesh.box({0.0f, 0.06f, 0.0f}, {kWidth, 0.12f, 0.1f}, steel);
  for (float side : {-1.0f, 1.0f})
    mesh.box({0.0f, 0.3f, side * 0.07f}, {0.4f, 0.05f, 0.05f}, steel);
  return model;
}

// Wreckage about 2 m across: a broken crate, a bent panel, a beam and a scorched box, tipped
// against each other the way they fell.
DraftModel debris() {
  DraftModel model("debris");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int wood = model.material(palette::door);
  int steel = model.material(palette::steel);
  int scorched = model.material(palette::scorched);
  int concrete = model.material(palette::concrete);
  mesh.placed({-0.45f, 0.0f, 0.2f}, turn(20.0f, Vec3::up()), [&] {
    mesh.box({0.0f, 0.3f, 0.0f}, {0.8f, 0.6f, 0.7f}, wood);
  });
  mesh.placed({0.5f, 0.0f, -0.35f}, turn(-35.0f, Vec3::up()), [&] {
    mesh.bevelBox({0.0f, 0.25f, 0.0f}, {0.7f, 0.5f, 0.6f}, 0.06f, scorched);
  });
  mesh.placed({0.35f, 0.45f, 0.45f}, turn(-28.0f, Vec3::forward()) * turn(15.0f, Vec3::up()), [&] {
    mesh.box({0.0f, 0.0f, 0.0f}, {1.3f, 0.04f, 0.8f}, steel);
  });
  mesh.placed({-0.2f, 0.75f, -0.2f}, turn(10.0f, Vec3::forward()) * turn(60.0f, Vec3::up()), [&] {
    mesh.box({0.0f, 0.0f, 0.0f}, {0.12f, 0.12f, 1.8f}, steel);
  });
  mesh.placed({-0.6f, 0.035f, -0.6f}, turn(8.0f, Vec3::right()), [&] {
    mesh.box({0.0f, 0.1f, 0.0f}, {0.6f, 0.2f, 0.45f}, concrete);
  });
  mesh.placed({0.0f, 0.62f, 0.25f}, turn(-14.0f, Vec3::right()) * turn(-10.0f, Vec3::up()), [&] {
    mesh.box({0.0f, 0.0f, 0.0f}, {0.9f, 0.03f, 0.6f}, wood);
  });
  return model;
}

// Where the firefighter puts down what he carries: a white disc a little above the ground
// with a red ring and cross on it, 2.5 m across.
DraftModel dropPoint() {
  constexpr float kRadius = 1.25f;
  constexpr float kRaise = 0.04f;
  DraftModel model("drop_point");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, kRaise, 0.0f}, kRadius, 24,
                model.material(palette::white));
  constexpr float kPaint = 0.006f;
  ring(mesh, {0.0f, kRaise + kPaint * 0.5f, 0.0f}, Vec3::up(), kRadius - 0.28f, kRadius - 0.1f,
       kPaint, 24, red);
  float arm = 2.0f * (kRadius - 0.4f);
  mesh.box({0.0f, kRaise + kPaint * 0.5f, 0.0f}, {arm, kPaint, 0.26f}, red);
  mesh.box({0.0f, kRaise + kPaint * 0.5f + 0.001f, 0.0f}, {0.26f, kPaint, arm}, red);
  return model;
}

// A chevron 1.5 m long pointing +z, its tip dipped so it reads both from the chase camera above
// the truck and from the look camera on foot, which sees it from nearly its own height; it
// glows a little so it still shows at night.
DraftModel guideArrow() {
  constexpr float kHalf = 0.75f;
  DraftModel model("guide_arrow");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  // Plan (x, z): the tip at +z, the arms sweeping back to either side.
  auto chevron = [](float scale, float shift) {
    std::vector<Vec2> outline{{0.0f, kHalf}, {kHalf, -0.05f},  {kHalf, -kHalf},
                              {0.0f, 0.0f},  {-kHalf, -kHalf}, {-kHalf, -0.05f}};
    for (Vec2& p : outline)
      p = {p.x * scale, p.y * scale + shift};
    return outline;
  };
  constexpr float kDipDegrees = 35.0f;
  // Raised by as much as the tip dips, so the model still stands on y = 0.
  float lift = kHalf * std::sin(toRadians(kDipDegrees));
  mesh.placed({0.0f, lift, 0.0f}, angleAxis(kDipDegrees, Vec3::right()), [&] {
    mesh.extrude(chevron(1.0f, 0.0f), Axis::Y, 0.0f, 0.2f, model.material(palette::guideAmber));
    mesh.extrude(chevron(0.7f, -0.02f), Axis::Y, 0.2f, 0.23f, model.material(palette::guideYellow));
  });
  return model;
}

// A 6 m panel of steel bars between two posts, along x, for closing the edges of the town;
// panels put end to end share the look of one fence.
DraftModel fence() {
  constexpr float kLength = 6.0f;
  constexpr float kHeight = 2.0f;
  DraftModel model("fence");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int post = model.material(palette::darkSteel);
  int bar = model.material(palette::steel);
  int concrete = model.material(palette::concrete);
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (kLength * 0.5f - 0.15f);
    mesh.box({x, 0.1f, 0.0f}, {0.3f, 0.2f, 0.3f}, concrete);
    mesh.box({x, kHeight * 0.5f + 0.05f, 0.0f}, {0.1f, kHeight + 0.1f, 0.1f}, post);
  }
  for (float y : {0.25f, kHeight - 0.1f})
    mesh.box({0.0f, y, 0.0f}, {kLength - 0.3f, 0.06f, 0.04f}, bar);
  constexpr float kGap = 0.25f;
  for (float x = -kLength * 0.5f + kGap; x < kLength * 0.5f - kGap * 0.75f; x += kGap)
    mesh.box({x, (kHeight + 0.15f) * 0.5f, 0.0f}, {0.025f, kHeight - 0.15f, 0.025f}, bar);
  return model;
}

}  // namespace

void addLevelProps(std::vector<DraftModel>& out) {
  out.push_back(coin());
  out.push_back(checkpoint());
  out.push_back(barrier());
  out.push_back(aerialLadder());
  out.push_back(garageDoor());
  out.push_back(debris());
  out.push_back(dropPoint());
  out.push_back(guideArrow());
  out.push_back(fence());
}
