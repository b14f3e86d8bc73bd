// Civilian cars and vans that drive the streets. Same node names as the trucks' wheels, so the
// traffic code turns them the same way.

#include "Catalogue.hpp"
#include "Palette.hpp"
#include "VehicleKit.hpp"

namespace {

struct CarPlan {
  const char* name;
  float length;
  float width;
  float wheelbase;
  float wheelRadius;
  float beltY;  // top of the lower body, where the glass starts
  // The cabin from its back to its foot of the windscreen, in z from the car's centre.
  float cabinBack;
  float cabinFront;
  float roofY;
  float rake;
  float rearRake;
  const DraftMaterial* paint;
  bool sign = false;  // a roof sign, for the taxi
};

DraftModel car(const CarPlan& p) {
  DraftModel model(p.name);
  WheelLayout wheels;
  wheels.radius = p.wheelRadius;
  wheels.width = 0.22f;
  wheels.track = p.width - 0.3f;
  wheels.frontZ = p.wheelbase * 0.5f;
  wheels.rearZ = {-p.wheelbase * 0.5f};
  addWheels(model, wheels, palette::steel);
  int paint = model.material(*p.paint);
  int body = model.addNode("body", DraftModel::root, {});
  MeshBuilder& shell = model.mesh(body);
  float half = p.length * 0.5f;
  float floor = p.wheelRadius * 0.6f;
  // The bonnet slopes down to the nose; the boot drops a little at the tail.
  std::vector<Vec2> outline = bottomEdge(-half, half, floor, wheelArches(wheels));
  outline.insert(outline.end(), {{half, p.beltY - 0.15f},
                                 {half - 0.3f, p.beltY},
                                 {-half + 0.1f, p.beltY},
                                 {-half, p.beltY - 0.08f}});
  shell.extrude(outline, Axis::X, -p.width * 0.5f, p.width * 0.5f, paint);
  addHeadlights(shell, model, half, p.width - 0.2f, p.beltY - 0.2f, floor + 0.1f);
  addTailLights(shell, model, -half, p.width - 0.2f, p.beltY - 0.15f, floor + 0.1f);
  int cab = model.addNode("cab", DraftModel::root, {});
  addCabin(model.mesh(cab), model,
           {p.cabinBack,
            p.cabinFront,
            p.beltY - 0.01f,
            p.beltY,
            p.roofY,
            p.rake,
            p.rearRake,
            p.width - 0.12f,
            {}},
           paint);
  if (p.sign)
    model.mesh(cab).box({0.0f, p.roofY + 0.1f, (p.cabinBack + p.cabinFront) * 0.5f},
                        {0.6f, 0.2f, 0.25f}, model.material(palette::lampGlow));
  return model;
}

}  // namespace

void addTraffic(std::vector<DraftModel>& out) {
  out.push_back(car({"car_sedan", 4.6f, 1.8f, 2.7f, 0.32f, 0.9f, -1.5f, 0.9f, 1.45f, 0.55f, 0.45f,
                     &palette::carBlue}));
  out.push_back(car({"car_hatchback", 4.0f, 1.75f, 2.5f, 0.31f, 0.88f, -1.95f, 0.75f, 1.5f, 0.6f,
                     0.3f, &palette::carGreen}));
  out.push_back(car({"car_taxi", 4.7f, 1.8f, 2.75f, 0.32f, 0.9f, -1.5f, 0.95f, 1.47f, 0.55f, 0.45f,
                     &palette::taxiYellow, true}));
  out.push_back(car({"car_estate", 4.8f, 1.82f, 2.8f, 0.33f, 0.92f, -2.3f, 0.9f, 1.5f, 0.55f, 0.15f,
                     &palette::carSilver}));
  out.push_back(car(
      {"van", 5.4f, 2.0f, 3.3f, 0.36f, 1.05f, -2.65f, 1.6f, 2.45f, 0.5f, 0.0f, &palette::white}));
  out.push_back(car({"van_delivery", 6.0f, 2.1f, 3.6f, 0.38f, 1.1f, -2.95f, 1.9f, 2.7f, 0.35f, 0.0f,
                     &palette::awningRed}));
}
