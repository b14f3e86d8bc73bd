#pragma once

// Parts every road vehicle shares: wheels as their own nodes so the game can spin and steer
// them, lights, bumpers, glass. Vehicles stand on y = 0 and face +z, centred on x.

#include <string>
#include <vector>

#include "DraftModel.hpp"

struct WheelLayout {
  float radius = 0.5f;
  float width = 0.35f;
  float track = 2.0f;  // between the wheels' centre planes
  float frontZ = 2.0f;
  // The rear axles from front to back; the last one's wheels are "wheel_rl"/"wheel_rr", one in
  // between is "wheel_ml"/"wheel_mr".
  std::vector<float> rearZ{-2.0f};
  bool twinRear = false;  // two tyres side by side on the rear axles, as on a heavy truck
};

// A cut in a body's side for the wheels under it, from z `from` to `to`, up to `top`.
struct Arch {
  float from;
  float to;
  float top;
};

// One arch round each axle, with a tandem's axles sharing one.
std::vector<Arch> wheelArches(const WheelLayout& layout);

// The bottom edge of a side outline (z, y) from `back` to `front` at height `floor`, cut by the
// arches that reach above it; the caller closes the outline along the top, front to back.
std::vector<Vec2> bottomEdge(float back, float front, float floor, const std::vector<Arch>& arches);

// Nodes "wheel_fl", "wheel_fr", … under the root, each at its wheel's centre with its axle on x.
void addWheels(DraftModel& model, const WheelLayout& layout, const DraftMaterial& rim);

// A roof bar of alternating red and blue beacons as node "light_bar", centred on `center`.
int addLightBar(DraftModel& model, int parent, Vec3 center, float width);

// Headlights and a bumper across the front at z = `front`.
void addHeadlights(MeshBuilder& mesh, DraftModel& model, float front, float width, float lampY,
                   float bumperY);
// Tail lights and a bumper across the back at z = `back`.
void addTailLights(MeshBuilder& mesh, DraftModel& model, float back, float width, float lampY,
                   float bumperY);

// A cabin seen from the side: straight back, a front that is upright to the sill and then
// leans back by `rake` to the roof. z and y in metres, the width centred on x.
struct CabinShape {
  float back = 0.0f;
  float front = 1.0f;
  float floor = 0.5f;
  float sill = 1.5f;  // where the glass starts
  float top = 2.5f;
  float rake = 0.2f;
  float rearRake = 0.0f;  // how far the back leans in at the roof; above 0 puts glass in it
  float width = 2.0f;
  std::vector<Arch> arches;
};

// The cabin's shell in `paint`, with windscreen and side windows set proud of it.
void addCabin(MeshBuilder& mesh, DraftModel& model, const CabinShape& shape, int paint);
