#pragma once

// The parts fire trucks are built from. Each part is its own node named after what it is, so
// the game can find, hide, turn or raise it.

#include "VehicleKit.hpp"

struct TruckFrame {
  float length = 9.0f;  // bumper to bumper, centred on z = 0
  float width = 2.5f;
  float frameY = 1.0f;  // top of the chassis rails
  WheelLayout wheels;
  const DraftMaterial* paint = nullptr;
};

// The chassis rails and rear bumper as part of the root, then the wheels.
void addChassis(DraftModel& model, const TruckFrame& frame);

// Node "cab": a crew cab from `back` to the front bumper, lamps and a light bar on the roof.
// A `bonnet` longer than 0 puts the engine in front of the cab instead of under it.
int addCab(DraftModel& model, const TruckFrame& frame, float back, float height, float rake,
           float bonnet = 0.0f);

// Node "body": a locker body between two z values, roller shutters down both sides and a
// reflective stripe along them.
int addBody(DraftModel& model, const TruckFrame& frame, float back, float front, float height,
            int lockers);

// Node "tank": a round tank lying along z.
int addRoundTank(DraftModel& model, float back, float front, float radius, float axisY,
                 const DraftMaterial& paint);

// Node `name`: a ladder hinged at its own origin and running `length` along +z.
int addLadder(DraftModel& model, int parent, const char* name, Vec3 hinge, float length,
              float width);

// Node `name`: a hose reel turning on x, wound with hose.
int addHoseReel(DraftModel& model, int parent, const char* name, Vec3 center, float radius,
                float width);
