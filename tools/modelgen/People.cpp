// The firefighter the player walks as and the people waiting to be rescued. Limbs are their
// own nodes, pivoted at hip and shoulder, so the game can swing them in a walk cycle.

#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

struct Figure {
  const char* name;
  float scale = 1.0f;  // 1 is a 1.8 m adult
  float build = 1.0f;  // shoulder width against an average adult
  const DraftMaterial* top;
  const DraftMaterial* legs;
  const DraftMaterial* skin;
  const DraftMaterial* hair;
  bool skirt = false;
};

// How a figure is posed: the hips' place in the parent node and the turns at waist, hips and
// shoulders (about x, degrees; positive tips the part forward). A standing figure is all zero.
struct Stance {
  int parent = DraftModel::root;
  Vec3 hips;  // where the hips sit; zero stands the figure on y = 0
  Quat body;  // the whole figure about its hips
  float waist = 0.0f;
  float hipBend = 0.0f;
  float shoulders = 0.0f;
};

struct Skeleton {
  int torso;
  int head;
  int armL;
  int armR;
};

// Sizes of a 1.8 m adult, in metres, scaled per figure.
Skeleton addFigure(DraftModel& model, const Figure& f, const Stance& stance = {}) {
  float s = f.scale;
  Vec3 hips = stance.hips == Vec3::zero() ? Vec3{0.0f, 0.92f * s, 0.0f} : stance.hips;
  int parent = stance.parent;
  if (stance.body != Quat::identity()) {
    parent = model.addNode("body", parent, hips, stance.body);
    hips = Vec3::zero();
  }
  Quat hipTurn = angleAxis(stance.hipBend, Vec3::right());
  int top = model.material(*f.top);
  int legs = model.material(*f.legs);
  int skin = model.material(*f.skin);
  int shoe = model.material(palette::shoe);
  for (float side : {-1.0f, 1.0f}) {
    int leg = model.addNode(side < 0.0f ? "leg_l" : "leg_r", parent,
                            hips + Vec3{side * 0.11f * s, 0.0f, 0.0f}, hipTurn);
    MeshBuilder& mesh = model.mesh(leg);
    mesh.bevelBox({0.0f, -0.42f * s, 0.0f}, Vec3{0.17f, 0.84f, 0.2f} * s, 0.03f * s, legs);
    mesh.box({0.0f, -0.87f * s, 0.04f * s}, Vec3{0.18f, 0.1f, 0.3f} * s, shoe);
  }
  int torso = model.addNode("torso", parent, hips, angleAxis(stance.waist, Vec3::right()));
  MeshBuilder& body = model.mesh(torso);
  float shoulders = 0.44f * f.build;
  body.bevelBox({0.0f, 0.32f * s, 0.0f}, Vec3{shoulders, 0.64f, 0.26f} * s, 0.05f * s, top);
  if (f.skirt)
    body.frustum({0.0f, -0.3f * s, 0.0f}, {0.0f, 0.05f * s, 0.0f}, 0.26f * s, 0.2f * s, 8, top);
  int head = model.addNode("head", torso, {0.0f, 0.66f * s, 0.0f});
  MeshBuilder& face = model.mesh(head);
  face.box({0.0f, 0.03f * s, 0.0f}, Vec3{0.08f, 0.08f, 0.08f} * s, skin);
  face.sphere({0.0f, 0.17f * s, 0.0f}, Vec3{0.11f, 0.13f, 0.12f} * s, 8, 5, skin);
  if (f.hair != nullptr)
    face.sphere({0.0f, 0.22f * s, -0.015f * s}, Vec3{0.118f, 0.1f, 0.125f} * s, 8, 4,
                model.material(*f.hair));
  Skeleton out{torso, head, -1, -1};
  for (float side : {-1.0f, 1.0f}) {
    int arm = model.addNode(side < 0.0f ? "arm_l" : "arm_r", torso,
                            {side * (shoulders * 0.5f + 0.06f) * s, 0.58f * s, 0.0f},
                            angleAxis(stance.shoulders, Vec3::right()));
    MeshBuilder& mesh = model.mesh(arm);
    mesh.bevelBox({0.0f, -0.28f * s, 0.0f}, Vec3{0.12f, 0.58f, 0.13f} * s, 0.03f * s, top);
    mesh.box({0.0f, -0.62f * s, 0.0f}, Vec3{0.09f, 0.1f, 0.1f} * s, skin);
    (side < 0.0f ? out.armL : out.armR) = arm;
  }
  return out;
}

DraftModel firefighter() {
  DraftModel model("firefighter");
  Figure f{"firefighter",        1.0f,           1.15f,  &palette::turnoutTan,
           &palette::turnoutTan, &palette::skin, nullptr};
  Skeleton bones = addFigure(model, f);
  int stripe = model.material(palette::reflectiveYellow);
  MeshBuilder& coat = model.mesh(bones.torso);
  // Reflective bands round the coat and both sleeves.
  for (float y : {0.08f, 0.4f}) {
    coat.plate({0.0f, y, 0.136f}, Vec3::forward(), {0.4f, 0.05f}, stripe);
    coat.plate({0.0f, y, -0.136f}, -Vec3::forward(), {0.4f, 0.05f}, stripe);
  }
  for (int arm : {bones.armL, bones.armR}) {
    MeshBuilder& sleeve = model.mesh(arm);
    sleeve.plate({0.0f, -0.45f, 0.071f}, Vec3::forward(), {0.12f, 0.05f}, stripe);
    sleeve.box({0.0f, -0.62f, 0.0f}, {0.11f, 0.12f, 0.12f}, model.material(palette::shoe));
  }
  int helmet = model.addNode("helmet", bones.head, {0.0f, 0.2f, 0.0f});
  MeshBuilder& shell = model.mesh(helmet);
  int red = model.material(palette::helmetRed);
  shell.sphere({0.0f, 0.02f, 0.0f}, {0.14f, 0.12f, 0.15f}, 8, 4, red);
  shell.frustum({0.0f, -0.04f, -0.02f}, {0.0f, -0.01f, -0.02f}, 0.2f, 0.16f, 10, red);
  shell.box({0.0f, 0.12f, 0.0f}, {0.03f, 0.04f, 0.26f}, model.material(palette::chrome));
  int set = model.addNode("breathing_set", bones.torso, {0.0f, 0.3f, -0.2f});
  MeshBuilder& tank = model.mesh(set);
  tank.box({0.0f, 0.0f, 0.05f}, {0.3f, 0.5f, 0.04f}, model.material(palette::darkSteel));
  tank.cylinder({0.0f, -0.22f, -0.05f}, {0.0f, 0.2f, -0.05f}, 0.09f, 8,
                model.material(palette::chrome));
  tank.sphere({0.0f, 0.2f, -0.05f}, {0.09f, 0.05f, 0.09f}, 8, 3, model.material(palette::chrome));
  return model;
}

const Figure kChild{"person_child",        0.62f,           0.95f,
                    &palette::shirtYellow, &palette::denim, &palette::skin,
                    &palette::hairBrown};

DraftModel person(const Figure& f) {
  DraftModel model(f.name);
  addFigure(model, f);
  return model;
}

// The child the firefighter carries out, lying over the firefighter's right shoulder: belly on
// the shoulder, head and arms hanging down the back, legs down the front. The model's origin
// is the firefighter's feet, so it draws on an object at the firefighter's own origin.
DraftModel personCarried() {
  DraftModel model("person_carried");
  // Face down, head towards the firefighter's back (-z), feet ahead (+z).
  Quat acrossShoulder = angleAxis(-90.0f, Vec3::right()) * angleAxis(180.0f, Vec3::up());
  Stance stance{DraftModel::root, {0.26f, 1.65f, 0.04f}, acrossShoulder, 55.0f, -60.0f, -135.0f};
  addFigure(model, kChild, stance);
  return model;
}

}  // namespace

void addPeople(std::vector<DraftModel>& out) {
  out.push_back(firefighter());
  out.push_back(person({"person_man", 1.0f, 1.05f, &palette::shirtGreen, &palette::denim,
                        &palette::skin, &palette::hairBrown}));
  out.push_back(person({"person_woman", 0.94f, 0.9f, &palette::shirtPink, &palette::shirtPink,
                        &palette::skinDark, &palette::hairBrown, true}));
  out.push_back(person(kChild));
  out.push_back(personCarried());
  out.push_back(person({"person_elder", 0.96f, 1.0f, &palette::carSilver, &palette::roofDark,
                        &palette::skin, &palette::white}));
}
