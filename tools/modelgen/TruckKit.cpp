/*
 * Builds the large parts of a fire truck into a DraftModel. The chassis goes into the root, while
 * the cab, body, tank, ladder and reel each get a node of their own, whose index is returned so
 * that the caller can attach more to it. Chassis, cab and body read one TruckFrame: their heights
 * hang from frameY, and cab and body are cut round arches worked out from the same wheel layout
 * that places the wheels. The frame's paint defaults to null and must be set before the cab or
 * body is built, since both dereference it.
 */
#include "TruckKit.hpp"

#include <algorithm>

#include "Palette.hpp"

void addChassis(DraftModel& model, const TruckFrame& frame) {
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int steel = model.material(palette::darkSteel);
  float railX = frame.wheels.track * 0.5f - frame.wheels.width - 0.15f;
  // Centred 0.15 m under frameY and 0.3 m tall, the rails have their tops at frameY. They stop 0.2
  // m short of the truck's length at each end.
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * railX, frame.frameY - 0.15f, 0.0f}, {0.2f, 0.3f, frame.length - 0.4f}, steel);
  addWheels(model, frame.wheels, palette::steel);
}

int addCab(DraftModel& model, const TruckFrame& frame, float back, float height, float rake,
           float bonnet) {
  // Leaves room for the chrome bumper, which addHeadlights carries 0.13 m past the front it is
  // given: on a 9 m truck the nose is at 4.38 and the bumper ends at 4.51.
  float nose = frame.length * 0.5f - 0.12f;
  float front = nose - bonnet;
  int node = model.addNode("cab", DraftModel::root, {});
  MeshBuilder& mesh = model.mesh(node);
  int paint = model.material(*frame.paint);
  float floor = frame.frameY - 0.35f;
  float top = floor + height;
  float sill = floor + (bonnet > 0.0f ? height * 0.45f : height * 0.5f);
  // The zero is the rear rake: the back wall is upright, and addCabin then makes no rear window.
  CabinShape shape{
      back, front, floor, sill, top, rake, 0.0f, frame.width, wheelArches(frame.wheels)};
  addCabin(mesh, model, shape, paint);
  if (bonnet > 0.0f) {
    mesh.extrude({{front - 0.01f, floor}, {nose, floor}, {nose, sill - 0.1f}, {front, sill}},
                 Axis::X, -frame.width * 0.45f, frame.width * 0.45f, paint);
    // The grille, lamps and steps below are placed from the foremost panel, so this must come
    // after the cab shape and the bonnet, which need the cab's own front.
    front = nose;
  }
  int white = model.material(palette::white);
  // A white roof band and a grille, the classic livery.
  float roofFront = nose - bonnet - rake;
  // Stands 0.01 m proud of the roof and sides, as faces sharing a plane with them would flicker.
  mesh.box({0.0f, top - 0.055f, (back + roofFront) * 0.5f},
           {frame.width + 0.02f, 0.13f, roofFront - back}, white);
  mesh.box({0.0f, floor + 0.5f, front + 0.015f}, {frame.width * 0.5f, 0.4f, 0.03f},
           model.material(palette::chrome));
  addHeadlights(mesh, model, front, frame.width, floor + 0.35f, floor + 0.05f);
  // Steps below the doors.
  int steel = model.material(palette::steel);
  for (float side : {-1.0f, 1.0f})
    mesh.box({side * (frame.width * 0.5f - 0.1f), floor - 0.15f, (back + front) * 0.5f},
             {0.25f, 0.06f, (front - back) * 0.6f}, steel);
  addLightBar(model, node, {0.0f, top, (back + roofFront) * 0.5f + 0.2f}, frame.width * 0.7f);
  return node;
}

int addBody(DraftModel& model, const TruckFrame& frame, float back, float front, float height,
            int lockers) {
  int node = model.addNode("body", DraftModel::root, {});
  MeshBuilder& mesh = model.mesh(node);
  int paint = model.material(*frame.paint);
  // The sides come down past the chassis to just above the road, cut round the wheels.
  float floor = frame.frameY - 0.3f;
  float top = frame.frameY + height;
  float length = front - back;
  std::vector<Arch> arches = wheelArches(frame.wheels);
  std::vector<Vec2> outline = bottomEdge(back, front, floor, arches);
  outline.insert(outline.end(), {{front, top}, {back, top}});
  mesh.extrude(outline, Axis::X, -frame.width * 0.5f, frame.width * 0.5f, paint);
  int shutter = model.material(palette::steel);
  int stripe = model.material(palette::reflectiveYellow);
  float x = frame.width * 0.5f + 0.01f;
  float step = length / static_cast<float>(lockers);
  // All arches have the same top, and there is at least one because the front axle counts, so
  // front() is enough. With frameY 1 and a wheel radius of 0.5, the floor is 0.7 and the arch top
  // 1.08, so the stripe is centred at 1.18 and the shutters start at 1.33.
  float stripeY = std::max(floor + 0.15f, arches.front().top + 0.1f);
  float shutterLow = stripeY + 0.15f;
  float shutterHigh = top - 0.12f;
  for (float side : {-1.0f, 1.0f}) {
    Vec3 normal{side, 0.0f, 0.0f};
    // A low body gets the stripe alone: at height 0.7 in the same example, shutters would have
    // only 1.33 to 1.58 to fill.
    if (shutterHigh - shutterLow > 0.3f)
      for (int i = 0; i < lockers; ++i) {
        // Middle of this locker's equal share: four lockers from -4 to 0 are centred at -3.5,
        // -2.5, -1.5 and -0.5, with shutters 0.88 m wide.
        float z = back + step * (static_cast<float>(i) + 0.5f);
        mesh.plate({side * x, (shutterLow + shutterHigh) * 0.5f, z}, normal,
                   {step - 0.12f, shutterHigh - shutterLow}, shutter);
      }
    mesh.plate({side * x, stripeY, (back + front) * 0.5f}, normal, {length - 0.1f, 0.14f}, stripe);
  }
  mesh.plate({0.0f, stripeY, back - 0.01f}, -Vec3::forward(), {frame.width - 0.2f, 0.12f}, stripe);
  addTailLights(mesh, model, back, frame.width, stripeY + 0.3f, floor + 0.05f);
  return node;
}

int addRoundTank(DraftModel& model, float back, float front, float radius, float axisY,
                 const DraftMaterial& paint) {
  int node = model.addNode("tank", DraftModel::root, {});
  MeshBuilder& mesh = model.mesh(node);
  int shell = model.material(paint);
  int band = model.material(palette::chrome);
  mesh.cylinder({0.0f, axisY, back}, {0.0f, axisY, front}, radius, 14, shell);
  for (float z : {back + 0.25f, (back + front) * 0.5f, front - 0.25f})
    mesh.cylinder({0.0f, axisY, z - 0.05f}, {0.0f, axisY, z + 0.05f}, radius + 0.02f, 14, band);
  // The manhole on top and its walkway.
  mesh.cylinder({0.0f, axisY + radius - 0.05f, (back + front) * 0.5f},
                {0.0f, axisY + radius + 0.1f, (back + front) * 0.5f}, 0.3f, 8, band);
  // The walkway ends 0.3 m short of each end of the tank, so the tank has to be longer than 0.6 m.
  mesh.box({0.0f, axisY + radius, (back + front) * 0.5f}, {0.5f, 0.04f, front - back - 0.6f},
           model.material(palette::steel));
  return node;
}

int addLadder(DraftModel& model, int parent, const char* name, Vec3 hinge, float length,
              float width) {
  // All the geometry starts at the hinge and runs along +z, so turning the node about x raises the
  // ladder while its foot stays put.
  int node = model.addNode(name, parent, hinge);
  MeshBuilder& mesh = model.mesh(node);
  int metal = model.material(palette::chrome);
  for (float side : {-0.5f, 0.5f})
    mesh.box({side * width, 0.12f, length * 0.5f}, {0.08f, 0.24f, length}, metal);
  constexpr float kRungGap = 0.45f;
  // A 1.5 m ladder gets rungs at 0.2, 0.65 and 1.1; one of 0.2 m or less gets none.
  for (float z = 0.2f; z < length; z += kRungGap)
    mesh.box({0.0f, 0.05f, z}, {width, 0.04f, 0.04f}, metal);
  return node;
}

int addHoseReel(DraftModel& model, int parent, const char* name, Vec3 center, float radius,
                float width) {
  int node = model.addNode(name, parent, center);
  MeshBuilder& mesh = model.mesh(node);
  int flange = model.material(palette::chrome);
  int hose = model.material(palette::hoseCream);
  float w = width * 0.5f;
  // The hose ends where the 0.04 m flanges begin, so width must exceed 0.08: at 0.6 it spans -0.26
  // to 0.26.
  mesh.cylinder({-w + 0.04f, 0.0f, 0.0f}, {w - 0.04f, 0.0f, 0.0f}, radius * 0.8f, 10, hose);
  for (float side : {-1.0f, 1.0f})
    mesh.cylinder({side * (w - 0.04f), 0.0f, 0.0f}, {side * w, 0.0f, 0.0f}, radius, 10, flange);
  return node;
}
