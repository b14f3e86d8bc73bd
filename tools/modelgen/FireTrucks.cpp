// The eleven fire trucks of the showroom, each a different job and so a different shape.

#include "Catalogue.hpp"
#include "Palette.hpp"
#include "TruckKit.hpp"

namespace {

// Sets what the trucks have in common and leaves the other fields as TruckFrame has them. A truck
// of another size changes the frame after this call and before anything is built from it.
TruckFrame frame(float length, float frontAxle, std::vector<float> rearAxles) {
  TruckFrame f;
  f.length = length;
  // The frame holds a pointer to its paint, so it must point at something that outlives the frame,
  // as a palette entry does, and not at a temporary.
  f.paint = &palette::fireRed;
  f.wheels.frontZ = frontAxle;
  f.wheels.rearZ = std::move(rearAxles);
  f.wheels.twinRear = true;
  return f;
}

// The frame is read here, so changes to width, wheels or paint have to come first; a later change
// would reach the cab and body but not the chassis.
DraftModel chassis(const char* name, const TruckFrame& f) {
  DraftModel model(name);
  addChassis(model, f);
  return model;
}

// A positive turn about x dips the +z end, so the sign is flipped to make positive degrees raise
// the front.
Quat pitchUp(float degrees) {
  return angleAxis(-degrees, Vec3::right());
}

// A turntable on the body's roof at `z`, turning on y, for ladders and booms.
int addTurntable(DraftModel& model, Vec3 at) {
  // The node is returned so that a ladder or boom can be made its child and turn with it.
  int node = model.addNode("turntable", DraftModel::root, at);
  MeshBuilder& mesh = model.mesh(node);
  // The disc ends at 0.3 m and the box on it at 0.8 m, which is the height at which the ladder and
  // the boom are attached.
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, 0.9f, 12, model.material(palette::steel));
  mesh.box({0.0f, 0.55f, 0.0f}, {1.0f, 0.5f, 0.8f}, model.material(palette::fireRed));
  return node;
}

// Jacks folded against the body, which the truck swings out before raising a ladder.
void addOutriggers(DraftModel& model, float z, float y, float width) {
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int steel = model.material(palette::steel);
  int stripe = model.material(palette::reflectiveYellow);
  for (float side : {-1.0f, 1.0f}) {
    // The box is 0.16 m thick and centred 0.08 m out, so its inner face lies against the side of
    // the body. The stripe at 0.165 m stands 5 mm clear of the outer face.
    mesh.box({side * (width * 0.5f + 0.08f), y, z}, {0.16f, 0.5f, 0.35f}, steel);
    mesh.plate({side * (width * 0.5f + 0.165f), y, z}, {side, 0.0f, 0.0f}, {0.3f, 0.1f}, stripe);
  }
}

DraftModel pumper() {
  TruckFrame f = frame(9.0f, 3.2f, {-2.0f});
  DraftModel model = chassis("pumper", f);
  addCab(model, f, 1.6f, 2.2f, 0.25f);
  addBody(model, f, -4.4f, 1.55f, 1.9f, 4);
  // The node sits at the tank's underside: the box is centred at 0.15 and 0.3 m high, so it spans
  // 2.9 to 3.2 m in the model. The ladder below is put at 3.22 m to clear it.
  int tank = model.addNode("tank", DraftModel::root, {0.0f, 2.9f, -1.2f});
  model.mesh(tank).bevelBox({0.0f, 0.15f, 0.0f}, {2.2f, 0.3f, 4.6f}, 0.05f,
                            model.material(palette::fireRed));
  model.mesh(tank).cylinder({0.0f, 0.3f, 1.6f}, {0.0f, 0.42f, 1.6f}, 0.2f, 8,
                            model.material(palette::chrome));
  addLadder(model, DraftModel::root, "ladder", {0.55f, 3.22f, -4.3f}, 5.4f, 0.45f);
  addHoseReel(model, DraftModel::root, "hose_reel", {0.0f, 1.9f, -4.62f}, 0.42f, 1.8f);
  return model;
}

DraftModel ladderTruck() {
  TruckFrame f = frame(11.0f, 3.9f, {-2.6f, -3.9f});
  DraftModel model = chassis("ladder_truck", f);
  addCab(model, f, 2.6f, 2.2f, 0.25f);
  addBody(model, f, -5.45f, 2.55f, 1.35f, 6);
  // The ladder hangs from the turntable and the steel box is in the ladder's own mesh, so turning
  // the turntable carries both, while raising the ladder tilts the box but not the turntable.
  int turntable = addTurntable(model, {0.0f, 2.35f, -3.8f});
  int ladder = addLadder(model, turntable, "ladder", {0.0f, 0.8f, 0.0f}, 9.3f, 0.9f);
  model.mesh(ladder).box({0.0f, 0.3f, 0.6f}, {1.1f, 0.3f, 1.2f}, model.material(palette::steel));
  addOutriggers(model, 1.9f, 1.4f, f.width);
  addOutriggers(model, -5.0f, 1.4f, f.width);
  return model;
}

DraftModel tanker() {
  // Two entries in the rear list, here 1.3 m apart, in place of the pumper's single one.
  TruckFrame f = frame(9.5f, 3.3f, {-2.4f, -3.7f});
  DraftModel model = chassis("tanker", f);
  addCab(model, f, 2.2f, 2.2f, 0.25f);
  addBody(model, f, -4.7f, 2.15f, 0.55f, 5);
  addRoundTank(model, -4.55f, 2.0f, 1.05f, 2.6f, palette::fireRed);
  addHoseReel(model, DraftModel::root, "hose_reel", {0.0f, 1.25f, -4.95f}, 0.3f, 1.4f);
  addLadder(model, DraftModel::root, "ladder", {0.9f, 0.55f, -4.85f}, 1.6f, 0.4f);
  return model;
}

DraftModel rescue() {
  TruckFrame f = frame(8.5f, 3.0f, {-1.8f});
  DraftModel model = chassis("rescue", f);
  addCab(model, f, 1.5f, 2.25f, 0.2f);
  addBody(model, f, -4.25f, 1.45f, 2.2f, 3);
  // The mast is a node of its own with its origin at the foot of the pole, so it can be moved or
  // turned without touching the body.
  int mast = model.addNode("light_mast", DraftModel::root, {0.0f, 3.2f, -3.6f});
  MeshBuilder& mesh = model.mesh(mast);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.9f, 0.0f}, 0.08f, 6, model.material(palette::steel));
  // Each lamp's inner edge is at x = 0.075, just inside the pole's 0.08 m radius, so the lamps
  // join the pole with no gap.
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * 0.3f, 0.95f, 0.0f}, {0.45f, 0.3f, 0.2f}, model.material(palette::floodlight));
  addLadder(model, DraftModel::root, "ladder", {-0.6f, 3.22f, -3.2f}, 4.2f, 0.45f);
  return model;
}

DraftModel crashTender() {
  TruckFrame f = frame(11.0f, 3.6f, {-1.4f, -3.4f});
  // Overrides go before chassis(). Track plus tyre width is 2.45 + 0.5 = 2.95 m, just under the
  // 3.0 m body; keep that relation when changing one of them, or the tyres stick out.
  f.width = 3.0f;
  f.frameY = 1.35f;
  f.paint = &palette::limeYellow;
  f.wheels.radius = 0.65f;
  f.wheels.width = 0.5f;
  f.wheels.track = 2.45f;
  f.wheels.twinRear = false;
  DraftModel model = chassis("crash_tender", f);
  addCab(model, f, 2.7f, 2.0f, 0.7f);
  int body = addBody(model, f, -5.45f, 2.65f, 1.8f, 4);
  // The band is 2 cm narrower than the frame, so its sides do not coincide with faces at full
  // width.
  model.mesh(body).box({0.0f, 1.2f, 0.0f}, {f.width - 0.02f, 0.3f, 8.0f},
                       model.material(palette::darkSteel));
  int tank = model.addNode("tank", DraftModel::root, {0.0f, 3.15f, -1.4f});
  model.mesh(tank).bevelBox({0.0f, 0.1f, 0.0f}, {2.4f, 0.2f, 7.0f}, 0.05f,
                            model.material(palette::limeYellow));
  // The origin is on the axis of the round foot, so a turn about y swivels the barrel in place.
  // The barrel starts 0.2 m behind that axis and rises 0.1 m towards its tip.
  int turret = model.addNode("turret", DraftModel::root, {0.0f, 3.3f, 1.6f});
  MeshBuilder& roof = model.mesh(turret);
  roof.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f}, 0.25f, 8, model.material(palette::chrome));
  roof.frustum({0.0f, 0.45f, -0.2f}, {0.0f, 0.55f, 1.6f}, 0.16f, 0.07f, 8,
               model.material(palette::chrome));
  // A second turret with its own node, so it can aim apart from the roof one. The origin is at the
  // thick end of the barrel, which makes that the pivot.
  int bumper = model.addNode("bumper_turret", DraftModel::root, {0.0f, 1.0f, 5.6f});
  model.mesh(bumper).frustum({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.7f}, 0.12f, 0.05f, 8,
                             model.material(palette::chrome));
  return model;
}

DraftModel brushTruck() {
  TruckFrame f = frame(6.0f, 1.95f, {-1.65f});
  // The same rule as for the crash tender, at a smaller size: 1.8 + 0.38 = 2.18 m of wheels under
  // a 2.2 m body.
  f.width = 2.2f;
  f.wheels.radius = 0.48f;
  f.wheels.width = 0.38f;
  f.wheels.track = 1.8f;
  f.wheels.twinRear = false;
  DraftModel model = chassis("brush_truck", f);
  int cab = addCab(model, f, -0.2f, 1.75f, 0.35f, 1.1f);
  // A push bar ahead of the grille for running through scrub.
  MeshBuilder& front = model.mesh(cab);
  int steel = model.material(palette::darkSteel);
  // The bar goes into the cab's mesh and so moves with the cab. At z = 3.1 it is 0.1 m beyond half
  // the truck's 6 m length.
  for (float side : {-0.7f, 0.7f})
    front.box({side, 0.95f, 3.1f}, {0.08f, 0.8f, 0.08f}, steel);
  front.box({0.0f, 1.3f, 3.1f}, {1.6f, 0.08f, 0.08f}, steel);
  // An open bed built by hand instead of through addBody: a floor, two sides and a tailgate.
  int bed = model.addNode("body", DraftModel::root, {});
  MeshBuilder& mesh = model.mesh(bed);
  int paint = model.material(palette::fireRed);
  mesh.box({0.0f, 1.05f, -1.55f}, {f.width, 0.12f, 2.8f}, paint);
  // The sides start at 1.10 m, 1 cm below the top of the floor at 1.11 m, so no gap shows along
  // the joint.
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * (f.width * 0.5f - 0.04f), 1.35f, -1.55f}, {0.08f, 0.5f, 2.8f}, paint);
  mesh.box({0.0f, 1.35f, -2.93f}, {f.width, 0.5f, 0.06f}, paint);
  // The height 1.11 is the top of the bed's floor, 1.05 + 0.06; the tank's base is at the node's
  // origin, so the two numbers have to change together.
  int tank = model.addNode("tank", DraftModel::root, {0.0f, 1.11f, -1.0f});
  model.mesh(tank).bevelBox({0.0f, 0.4f, 0.0f}, {1.5f, 0.8f, 1.4f}, 0.06f,
                            model.material(palette::white));
  addHoseReel(model, DraftModel::root, "hose_reel", {0.0f, 1.5f, -2.3f}, 0.35f, 1.2f);
  return model;
}

DraftModel aerialPlatform() {
  TruckFrame f = frame(11.5f, 4.0f, {-2.6f, -3.9f});
  DraftModel model = chassis("aerial_platform", f);
  addCab(model, f, 2.75f, 2.2f, 0.25f);
  addBody(model, f, -5.7f, 2.7f, 1.35f, 6);
  int turntable = addTurntable(model, {0.0f, 2.35f, -4.3f});
  // Turntable, boom and basket form a chain, each posed relative to the one before. Raising the
  // boom therefore tips the basket too, unless the basket is turned back by the same angle.
  int boom = model.addNode("boom", turntable, {0.0f, 0.8f, 0.0f});
  MeshBuilder& arm = model.mesh(boom);
  int paint = model.material(palette::white);
  arm.box({0.0f, 0.0f, 4.4f}, {0.55f, 0.45f, 8.8f}, paint);
  // Narrower but taller than the white box, so it shows as a 5 cm strip above and below the arm.
  arm.box({0.0f, 0.0f, 4.4f}, {0.4f, 0.55f, 8.4f}, model.material(palette::steel));
  // The basket's floor overlaps the last 0.15 m of the boom, from 8.65 to 8.8 m. At a height of
  // 0.25 it clears the white top, which is at 0.225.
  int basket = model.addNode("basket", boom, {0.0f, 0.25f, 9.1f});
  MeshBuilder& cage = model.mesh(basket);
  // Despite the variable's name, the posts and the top of the cage are chrome.
  int steel = model.material(palette::chrome);
  cage.box({0.0f, 0.05f, 0.0f}, {1.8f, 0.1f, 0.9f}, model.material(palette::fireRed));
  cage.box({0.0f, 0.55f, 0.0f}, {1.8f, 0.06f, 0.9f}, steel);
  for (float x : {-0.87f, 0.87f})
    for (float z : {-0.42f, 0.42f})
      cage.box({x, 0.3f, z}, {0.06f, 0.5f, 0.06f}, steel);
  int yellow = model.material(palette::reflectiveYellow);
  cage.box({0.0f, 0.3f, 0.43f}, {1.7f, 0.3f, 0.04f}, yellow);
  cage.box({0.0f, 0.3f, -0.43f}, {1.7f, 0.3f, 0.04f}, yellow);
  addOutriggers(model, 2.1f, 1.4f, f.width);
  addOutriggers(model, -5.3f, 1.4f, f.width);
  return model;
}

DraftModel hazmat() {
  TruckFrame f = frame(9.0f, 3.1f, {-2.0f});
  DraftModel model = chassis("hazmat", f);
  addCab(model, f, 1.55f, 2.2f, 0.25f);
  // A copy that differs only in paint, so the white body keeps the measurements of the red cab's
  // frame.
  TruckFrame white = f;
  white.paint = &palette::white;
  int body = addBody(model, white, -4.5f, 1.5f, 2.4f, 3);
  MeshBuilder& mesh = model.mesh(body);
  int orange = model.material(palette::hazardOrange);
  // Chevrons across the back, the mark of a unit that carries chemicals.
  for (int i = 0; i < 4; ++i) {
    // Centres at -0.9, -0.3, 0.3 and 0.9 with plates 0.3 m wide, so stripes and gaps are equal.
    float x = -0.9f + 0.6f * static_cast<float>(i);
    mesh.plate({x, 1.6f, -4.515f}, -Vec3::forward(), {0.3f, 0.9f}, orange);
  }
  // The stripe is 5.9 m long and centred at z = -1.5, which ends it 5 cm short of the body's ends
  // at -4.5 and 1.5.
  for (float side : {-1.0f, 1.0f})
    mesh.plate({side * (f.width * 0.5f + 0.012f), 3.1f, -1.5f}, {side, 0.0f, 0.0f}, {5.9f, 0.25f},
               orange);
  // The origin lies on the roll's own axis, so turning the node about z spins the roll in place.
  int awning = model.addNode("awning", DraftModel::root, {f.width * 0.5f, 3.25f, -1.5f});
  model.mesh(awning).cylinder({0.0f, 0.0f, -2.8f}, {0.0f, 0.0f, 2.8f}, 0.12f, 6,
                              model.material(palette::darkSteel));
  return model;
}

DraftModel commandCar() {
  TruckFrame f = frame(4.9f, 1.5f, {-1.45f});
  f.width = 1.95f;
  f.frameY = 0.55f;
  f.wheels.radius = 0.38f;
  f.wheels.width = 0.27f;
  f.wheels.track = 1.65f;
  f.wheels.twinRear = false;
  // This car does not go through chassis(): its wheels, shell and cabin are put together here.
  DraftModel model("command_car");
  addWheels(model, f.wheels, palette::steel);
  int body = model.addNode("body", DraftModel::root, {});
  MeshBuilder& shell = model.mesh(body);
  int red = model.material(palette::fireRed);
  // The arches come from the same wheel settings as the wheels, so they stay aligned when an axle
  // or radius changes. The outline is made of (z, y) points in order: along the bottom to the
  // front, then up the nose and back along the 1.12 m top edge. Adding points out of that order
  // would make the outline cross itself.
  std::vector<Vec2> outline = bottomEdge(-2.45f, 2.45f, 0.4f, wheelArches(f.wheels));
  outline.insert(outline.end(), {{2.45f, 0.75f}, {2.3f, 1.05f}, {0.9f, 1.12f}, {-2.45f, 1.12f}});
  shell.extrude(outline, Axis::X, -f.width * 0.5f, f.width * 0.5f, red);
  int stripe = model.material(palette::reflectiveYellow);
  for (float side : {-1.0f, 1.0f})
    shell.plate({side * (f.width * 0.5f + 0.01f), 0.95f, 0.0f}, {side, 0.0f, 0.0f}, {4.6f, 0.12f},
                stripe);
  addHeadlights(shell, model, 2.42f, f.width - 0.1f, 0.75f, 0.45f);
  addTailLights(shell, model, -2.45f, f.width - 0.1f, 0.9f, 0.45f);
  int cab = model.addNode("cab", DraftModel::root, {});
  // The 1.85 given here returns as the height of the light bar and of the aerial's foot, so change
  // all three together.
  addCabin(model.mesh(cab), model,
           {-2.35f, 0.9f, 1.1f, 1.12f, 1.85f, 0.5f, 0.1f, f.width - 0.1f, {}},
           model.material(palette::white));
  addLightBar(model, cab, {0.0f, 1.85f, -0.5f}, 1.2f);
  model.mesh(cab).cylinder({0.6f, 1.85f, -1.9f}, {0.6f, 2.5f, -1.9f}, 0.01f, 4,
                           model.material(palette::darkSteel));
  return model;
}

DraftModel waterTender() {
  TruckFrame f = frame(9.8f, 3.4f, {-2.4f, -3.7f});
  DraftModel model = chassis("water_tender", f);
  addCab(model, f, 2.2f, 2.2f, 0.25f);
  addBody(model, f, -4.85f, 2.15f, 0.6f, 5);
  // The tank spans 1.6 to 3.3 m in the model, and the ladder is put at 3.32 m to rest just above
  // it.
  int tank = model.addNode("tank", DraftModel::root, {0.0f, 1.6f, -1.35f});
  MeshBuilder& mesh = model.mesh(tank);
  mesh.bevelBox({0.0f, 0.85f, 0.0f}, {2.45f, 1.7f, 6.9f}, 0.35f, model.material(palette::fireRed));
  int white = model.material(palette::white);
  // Half the tank's width is 1.225 m, so the stripe stands 7 mm off its side. The 0.35 m bevel
  // leaves the side flat for 3.1 m each way from the middle; a stripe longer than 6.2 m would hang
  // over the bevel.
  for (float side : {-1.0f, 1.0f})
    mesh.plate({side * 1.232f, 0.9f, 0.0f}, {side, 0.0f, 0.0f}, {6.0f, 0.25f}, white);
  addLadder(model, DraftModel::root, "ladder", {-0.6f, 3.32f, -4.4f}, 3.6f, 0.45f);
  addHoseReel(model, DraftModel::root, "hose_reel_l", {-0.7f, 1.3f, -4.95f}, 0.3f, 0.8f);
  addHoseReel(model, DraftModel::root, "hose_reel_r", {0.7f, 1.3f, -4.95f}, 0.3f, 0.8f);
  return model;
}

DraftModel heavyRescue() {
  TruckFrame f = frame(10.5f, 3.8f, {-2.4f, -3.7f});
  DraftModel model = chassis("heavy_rescue", f);
  addCab(model, f, 2.35f, 2.3f, 0.15f);
  addBody(model, f, -5.2f, 2.3f, 2.3f, 5);
  // A knuckle crane on the roof at the back for lifting wreckage.
  int crane = model.addNode("crane", DraftModel::root, {0.0f, 3.3f, -4.4f});
  MeshBuilder& mesh = model.mesh(crane);
  int yellow = model.material(palette::craneYellow);
  mesh.cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f}, 0.3f, 8, yellow);
  // The tilt applies to what is added inside the lambda. The boom pivots at the top of the post,
  // and at 12° its far end is about 0.85 m higher than the pivot.
  mesh.placed({0.0f, 0.6f, 0.0f}, pitchUp(12.0f), [&] {
    mesh.box({0.0f, 0.0f, 2.0f}, {0.3f, 0.35f, 4.2f}, yellow);
  });
  // Added outside the tilt, so these two hang straight down; the thin cable starts at 0.55 m, the
  // box's lower edge.
  mesh.box({0.0f, 0.9f, 4.1f}, {0.2f, 0.7f, 0.2f}, yellow);
  mesh.cylinder({0.0f, 0.55f, 4.1f}, {0.0f, 0.2f, 4.1f}, 0.02f, 4,
                model.material(palette::darkSteel));
  // The lamps stand at z = 1.4, clear of the crane, which reaches forward to about z = -0.2.
  int mast = model.addNode("light_mast", DraftModel::root, {0.0f, 3.3f, 1.4f});
  MeshBuilder& lights = model.mesh(mast);
  for (float side : {-1.0f, 1.0f})
    lights.box({side * 0.5f, 0.15f, 0.0f}, {0.6f, 0.3f, 0.2f}, model.material(palette::floodlight));
  // The winch drum lies across the front in the root mesh, so it is fixed to the truck and cannot
  // be turned by itself.
  int winch = model.material(palette::darkSteel);
  model.mesh(DraftModel::root)
      .cylinder({-0.35f, 0.75f, 5.3f}, {0.35f, 0.75f, 5.3f}, 0.15f, 8, winch);
  return model;
}

}  // namespace

// The builders share no state, so the order of these lines affects nothing but the order of the
// trucks in the list.
void addFireTrucks(std::vector<DraftModel>& out) {
  out.push_back(pumper());
  out.push_back(ladderTruck());
  out.push_back(tanker());
  out.push_back(rescue());
  out.push_back(crashTender());
  out.push_back(brushTruck());
  out.push_back(aerialPlatform());
  out.push_back(hazmat());
  out.push_back(commandCar());
  out.push_back(waterTender());
  out.push_back(heavyRescue());
}
