// The game's logo as a model: a round red badge in a gold rim, a flame rising over a
// firefighter's helmet, and a banner across it for the title. The title itself is the screen's
// text, laid over the banner: the banner's middle is 1.05 m up, so a scene puts it on its
// camera's line of sight and the title in the middle of the screen. It faces +z like every
// model; a scene turns it to face its camera.

#include <cmath>

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

DraftModel logo() {
  DraftModel model("logo");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  constexpr float kRadius = 1.6f;
  constexpr float kCentre = 2.0f;  // the badge stands on y = 0
  int red = model.material(palette::fireRed);
  int gold = model.material(palette::gold);
  Vec3 centre{0.0f, kCentre, 0.0f};
  mesh.cylinder(centre + Vec3{0.0f, 0.0f, -0.15f}, centre + Vec3{0.0f, 0.0f, 0.05f},
                kRadius + 0.18f, 32, gold);
  mesh.cylinder(centre + Vec3{0.0f, 0.0f, 0.05f}, centre + Vec3{0.0f, 0.0f, 0.12f}, kRadius, 32,
                red);

  // The flame: an outer tongue of orange round an inner one of yellow.
  auto flame = [&](float scale, float baseY) {
    std::vector<Vec2> outline;
    constexpr int kSteps = 14;
    for (int i = 0; i <= kSteps; ++i) {
      float t = static_cast<float>(i) / kSteps;  // 0 at the left foot, 1 at the right
      float angle = t * kPi;
      float x = -std::cos(angle) * 0.55f;
      float y = std::sin(angle) * 0.45f;
      outline.push_back({x * scale, kCentre + (baseY + y) * scale});
    }
    // Up the right side to a tip leaning left, with a lick on each side.
    outline.push_back({0.45f * scale, kCentre + (baseY + 0.75f) * scale});
    outline.push_back({0.2f * scale, kCentre + (baseY + 0.6f) * scale});
    outline.push_back({-0.1f * scale, kCentre + (baseY + 1.45f) * scale});
    outline.push_back({-0.25f * scale, kCentre + (baseY + 0.75f) * scale});
    outline.push_back({-0.5f * scale, kCentre + (baseY + 0.95f) * scale});
    return outline;
  };
  std::vector<Vec2> outer = flame(1.4f, -0.1f);
  std::vector<Vec2> inner = flame(0.8f, 0.05f);
  mesh.extrude(outer, Axis::Z, 0.12f, 0.2f, model.material(palette::hazardOrange));
  mesh.extrude(inner, Axis::Z, 0.2f, 0.26f, model.material(palette::reflectiveYellow));

  // The helmet below the flame: a dome on a brim, a badge plate at its front.
  int helmet = model.material(palette::white);
  Vec3 dome{0.0f, kCentre - 0.2f, 0.3f};
  mesh.sphere(dome, {0.5f, 0.38f, 0.18f}, 12, 4, helmet);
  mesh.cylinder(dome + Vec3{0.0f, -0.06f, -0.1f}, dome + Vec3{0.0f, 0.0f, -0.1f}, 0.72f, 16,
                helmet);
  mesh.box(dome + Vec3{0.0f, 0.12f, 0.17f}, {0.2f, 0.22f, 0.04f}, gold);

  // The banner across the lower half, wider than the badge.
  Vec3 banner{0.0f, kCentre - 0.95f, 0.4f};
  mesh.box(banner, {4.6f, 0.8f, 0.12f}, red);
  mesh.box(banner + Vec3{0.0f, 0.0f, -0.02f}, {4.8f, 0.95f, 0.1f}, gold);
  return model;
}

}  // namespace

void addEmblems(std::vector<DraftModel>& out) {
  out.push_back(logo());
}
