/*
 * Switches play from the truck to the firefighter once the truck is parked. ParkingBay runs the
 * corner flags and the gauge every frame, and calls dismount() when the gauge reads 1.0. The
 * dismount then freezes the truck's body, swaps cameras and controls, and picks the objects to
 * show by scene name.
 */
#include "missions/PoliceDestination.hpp"

#include <string>

#include "platform/Physics.hpp"
#include "platform/Scenes.hpp"

// ParkingBay reaches this pair through its Self parameter, so instances of this class share it
// with each other but not with PoliceDestination1.
bool PoliceDestination::popuobool = false;
bool PoliceDestination::sairenbpool = false;

void PoliceDestination::dismount() {
  // Must empty the gauge: OnFrame calls dismount() in any frame that reads 1.0, so a gauge left
  // full would repeat the whole dismount on the next frame.
  leaveTheBay();
  RigidBody(object()).setKinematic(true);
  BusCam.setActive(true);
  FollowCam.setActive(false);
  BusControl.setActive(false);
  ChControls.setActive(true);
  const std::string& scene = scenes().currentName();
  if (scene == "Level03") fireFighterch.setActive(true);
  if (scene == "Level04") {
    cLIM.setActive(true);
    fireFighterch.setActive(true);
  }
  CharcterPoint.setActive(true);
  spriteplayer.setActive(false);
  if (scene == "Level05") fireFighterch.setActive(true);
}

void PoliceDestination::describe(TypeBuilder<PoliceDestination>& t) {
  const FieldRule used = FieldRule::mustSet();
  // `ratef` paces the gauge: at 0.05, the 101 rises from empty to full take at least 5 scaled
  // seconds. At 0 a step may run on every frame in which the scaled time has advanced.
  t.field("count", &PoliceDestination::count)
      .field("count2", &PoliceDestination::count2)
      .field("count3", &PoliceDestination::count3)
      .field("count4", &PoliceDestination::count4)
      .field("Cartrig", &PoliceDestination::Cartrig)
      .field("sp", &PoliceDestination::sp, used)
      .field("Point", &PoliceDestination::Point, used)
      .field("fireFighterch", &PoliceDestination::fireFighterch, used)
      .field("FollowCam", &PoliceDestination::FollowCam, used)
      .field("PlayerBus", &PoliceDestination::PlayerBus)
      .field("BusControl", &PoliceDestination::BusControl, used)
      .field("ChControls", &PoliceDestination::ChControls, used)
      .field("CharcterPoint", &PoliceDestination::CharcterPoint, used)
      .field("spriteplayer", &PoliceDestination::spriteplayer, used)
      .field("cLIM", &PoliceDestination::cLIM, used)
      .field("BusCam", &PoliceDestination::BusCam, used)
      .field("nextt", &PoliceDestination::nextt)
      .field("ratef", &PoliceDestination::ratef)
      .field("states", &PoliceDestination::states);
}
