// The kit the equipment store sells, one piece at a time on its plinth: a hose reel, an
// extinguisher, an axe, a roof ladder, a helmet and a foam cannon. Each stands on y = 0 at its
// real size, centred on the y axis, its front to -z (towards the store's camera).

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

const DraftMaterial brass = palette::shiny("brass", 0.75f, 0.55f, 0.2f, 0.9f, 0.35f);
const DraftMaterial ash = palette::matte("ash_handle", 0.62f, 0.45f, 0.25f);
const DraftMaterial rubber = palette::shiny("rubber", 0.05f, 0.05f, 0.05f, 0.0f, 0.9f);
const DraftMaterial aluminium = palette::shiny("aluminium", 0.72f, 0.74f, 0.77f, 0.9f, 0.4f);

DraftModel hoseReel() {
  DraftModel model("hose_reel");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int frame = model.material(palette::fireRed);
  int steel = model.material(palette::steel);
  int hose = model.material(palette::hoseCream);
  // An A-frame each side, a foot across the floor.
  for (float x : {-0.36f, 0.36f}) {
    mesh.beam({x, 0.03f, -0.3f}, {x, 0.62f, 0.0f}, {0.05f, 0.05f}, frame);
    mesh.beam({x, 0.03f, 0.3f}, {x, 0.62f, 0.0f}, {0.05f, 0.05f}, frame);
    mesh.box({x, 0.02f, 0.0f}, {0.06f, 0.04f, 0.7f}, frame);
  }
  mesh.cylinder({-0.4f, 0.6f, 0.0f}, {0.4f, 0.6f, 0.0f}, 0.04f, 8, steel);
  // The drum: two flanges, the hose wound between them.
  for (float x : {-0.3f, 0.3f})
    mesh.cylinder({x - 0.015f, 0.6f, 0.0f}, {x + 0.015f, 0.6f, 0.0f}, 0.34f, 16, frame);
  mesh.cylinder({-0.285f, 0.6f, 0.0f}, {0.285f, 0.6f, 0.0f}, 0.27f, 16, hose);
  // The free end hangs to the floor with its nozzle.
  mesh.beam({0.1f, 0.5f, -0.27f}, {0.1f, 0.08f, -0.36f}, {0.06f, 0.06f}, hose);
  mesh.frustum({0.1f, 0.08f, -0.36f}, {0.1f, 0.06f, -0.6f}, 0.045f, 0.02f, 8,
               model.material(brass));
  // A crank to wind it.
  mesh.beam({0.42f, 0.6f, 0.0f}, {0.42f, 0.42f, -0.08f}, {0.03f, 0.03f}, steel);
  mesh.cylinder({0.42f, 0.42f, -0.08f}, {0.52f, 0.42f, -0.08f}, 0.025f, 6, model.material(rubber));
  return model;
}

DraftModel extinguisher() {
  DraftModel model("extinguisher");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  int black = model.material(rubber);
  int steel = model.material(palette::chrome);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.03f, 0.0f}, 0.1f, 12, black);
  mesh.cylinder({0.0f, 0.03f, 0.0f}, {0.0f, 0.5f, 0.0f}, 0.095f, 12, red);
  mesh.sphere({0.0f, 0.5f, 0.0f}, {0.095f, 0.06f, 0.095f}, 12, 3, red);
  // A white label band on its front.
  mesh.cylinder({0.0f, 0.22f, 0.0f}, {0.0f, 0.36f, 0.0f}, 0.097f, 12,
                model.material(palette::white));
  // The valve, its lever and carrying handle, the gauge.
  mesh.cylinder({0.0f, 0.55f, 0.0f}, {0.0f, 0.62f, 0.0f}, 0.025f, 8, steel);
  mesh.box({0.0f, 0.64f, 0.05f}, {0.03f, 0.015f, 0.16f}, steel);
  mesh.box({0.0f, 0.6f, 0.06f}, {0.03f, 0.015f, 0.14f}, steel);
  mesh.cylinder({0.0f, 0.59f, -0.03f}, {0.0f, 0.59f, -0.05f}, 0.02f, 8,
                model.material(palette::white));
  // The hose from the valve down its side to the horn.
  mesh.beam({0.03f, 0.58f, 0.0f}, {0.11f, 0.5f, 0.0f}, {0.025f, 0.025f}, black);
  mesh.beam({0.11f, 0.5f, 0.0f}, {0.11f, 0.18f, 0.0f}, {0.025f, 0.025f}, black);
  mesh.frustum({0.11f, 0.18f, 0.0f}, {0.11f, 0.06f, 0.0f}, 0.02f, 0.04f, 8, black);
  return model;
}

DraftModel axe() {
  DraftModel model("axe");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  // Upright on its butt, the head at the top, the blade to +x.
  mesh.beam({0.0f, 0.0f, 0.0f}, {0.0f, 0.88f, 0.0f}, {0.05f, 0.035f}, model.material(ash));
  mesh.box({0.0f, 0.12f, 0.0f}, {0.056f, 0.2f, 0.041f}, model.material(rubber));
  int head = model.material(palette::fireRed);
  mesh.box({0.0f, 0.87f, 0.0f}, {0.08f, 0.13f, 0.06f}, head);
  mesh.extrude({{0.035f, 0.8f}, {0.25f, 0.7f}, {0.28f, 1.02f}, {0.035f, 0.93f}}, Axis::Z, -0.024f,
               0.024f, head);
  // The ground edge and the pick on the other side.
  mesh.extrude({{0.245f, 0.7f}, {0.28f, 0.694f}, {0.31f, 1.025f}, {0.275f, 1.02f}}, Axis::Z,
               -0.012f, 0.012f, model.material(palette::chrome));
  mesh.extrude({{-0.035f, 0.83f}, {-0.27f, 0.87f}, {-0.035f, 0.91f}}, Axis::Z, -0.018f, 0.018f,
               model.material(palette::steel));
  return model;
}

DraftModel roofLadder() {
  DraftModel model("roof_ladder");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int metal = model.material(aluminium);
  constexpr float kHeight = 2.2f;
  for (float x : {-0.22f, 0.22f})
    mesh.box({x, kHeight * 0.5f, 0.0f}, {0.04f, kHeight, 0.07f}, metal);
  for (int rung = 0; rung < 8; ++rung) {
    float y = 0.2f + 0.27f * static_cast<float>(rung);
    mesh.cylinder({-0.2f, y, 0.0f}, {0.2f, y, 0.0f}, 0.016f, 6, metal);
  }
  // The roof hooks fold over the top, the feet are rubber.
  int red = model.material(palette::fireRed);
  for (float x : {-0.22f, 0.22f}) {
    mesh.box({x, kHeight + 0.04f, 0.06f}, {0.03f, 0.03f, 0.16f}, red);
    mesh.box({x, kHeight - 0.04f, 0.14f}, {0.03f, 0.14f, 0.03f}, red);
    mesh.box({x, 0.02f, 0.0f}, {0.06f, 0.04f, 0.1f}, model.material(rubber));
  }
  return model;
}

DraftModel helmet() {
  DraftModel model("helmet");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int shell = model.material(palette::helmetRed);
  // The brim, longer at the back to shed water off the neck.
  mesh.extrude({{-0.17f, -0.14f},
                {0.17f, -0.14f},
                {0.2f, 0.05f},
                {0.14f, 0.24f},
                {-0.14f, 0.24f},
                {-0.2f, 0.05f}},
               Axis::Y, 0.0f, 0.025f, shell);
  // The dome, in three bands up to the crown.
  mesh.frustum({0.0f, 0.025f, 0.02f}, {0.0f, 0.12f, 0.02f}, 0.15f, 0.135f, 12, shell);
  mesh.frustum({0.0f, 0.12f, 0.02f}, {0.0f, 0.19f, 0.02f}, 0.135f, 0.085f, 12, shell);
  mesh.frustum({0.0f, 0.19f, 0.02f}, {0.0f, 0.215f, 0.02f}, 0.085f, 0.0f, 12, shell);
  // The comb along the crown and the badge on the front.
  mesh.box({0.0f, 0.19f, 0.02f}, {0.025f, 0.04f, 0.24f}, shell);
  mesh.extrude({{-0.05f, 0.05f}, {0.05f, 0.05f}, {0.06f, 0.14f}, {0.0f, 0.17f}, {-0.06f, 0.14f}},
               Axis::Z, -0.16f, -0.145f, model.material(brass));
  // A visor folded up under the brim's front.
  mesh.box({0.0f, 0.06f, -0.14f}, {0.2f, 0.05f, 0.02f}, model.material(palette::glass));
  return model;
}

DraftModel foamCannon() {
  DraftModel model("foam_cannon");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int red = model.material(palette::fireRed);
  int steel = model.material(palette::steel);
  // Three feet round a post, a swivel, then the barrel raised 25 degrees to -z.
  for (float angle : {0.0f, 120.0f, 240.0f}) {
    Vec3 out = angleAxis(angle, Vec3::up()) * Vec3{0.0f, 0.0f, 0.42f};
    mesh.beam({0.0f, 0.25f, 0.0f}, {out.x, 0.02f, out.z}, {0.04f, 0.04f}, steel);
    mesh.box({out.x, 0.015f, out.z}, {0.09f, 0.03f, 0.09f}, model.material(rubber));
  }
  mesh.cylinder({0.0f, 0.1f, 0.0f}, {0.0f, 0.5f, 0.0f}, 0.06f, 10, red);
  mesh.cylinder({0.0f, 0.5f, 0.0f}, {0.0f, 0.58f, 0.0f}, 0.085f, 10, steel);
  mesh.placed({0.0f, 0.64f, 0.0f}, angleAxis(25.0f, Vec3::right()), [&] {
    mesh.sphere({}, {0.085f, 0.085f, 0.085f}, 10, 4, red);
    mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.5f}, 0.055f, 10, red);
    // The foam tube: wider, with its air inlets, and a brass tip.
    mesh.cylinder({0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, -0.8f}, 0.08f, 10, steel);
    for (float x : {-0.085f, 0.085f})
      mesh.box({x, 0.0f, -0.56f}, {0.01f, 0.04f, 0.06f}, model.material(palette::darkSteel));
    mesh.frustum({0.0f, 0.0f, -0.8f}, {0.0f, 0.0f, -0.88f}, 0.08f, 0.06f, 10,
                 model.material(brass));
    // The handle to aim it by.
    mesh.beam({0.0f, 0.0f, 0.08f}, {0.0f, 0.02f, 0.3f}, {0.03f, 0.03f}, steel);
  });
  // The supply coupling at the back of the post.
  mesh.cylinder({0.0f, 0.2f, 0.05f}, {0.0f, 0.2f, 0.2f}, 0.05f, 8, model.material(brass));
  return model;
}

}  // namespace

void addGear(std::vector<DraftModel>& out) {
  out.push_back(hoseReel());
  out.push_back(extinguisher());
  out.push_back(axe());
  out.push_back(roofLadder());
  out.push_back(helmet());
  out.push_back(foamCannon());
}
