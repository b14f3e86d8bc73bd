/*
 * Parks the truck by the same ParkingBay rules as PoliceDestination, but with its own corner tags
 * and a simpler handover. When the gauge is full, OnFrame calls dismount(), which hides the truck
 * instead of freezing its body and shows the firefighter without looking at the scene name.
 */
#include "missions/PoliceDestination1.hpp"

bool PoliceDestination1::popuobool = false;
bool PoliceDestination1::sairenbpool = false;

void PoliceDestination1::dismount() {
  // Runs first so that the gauge no longer reads 1.0 and the next frame does not dismount again.
  leaveTheBay();
  FollowCam.setActive(false);
  PlayerBus.setActive(false);
  BusControl.setActive(false);
  ChControls.setActive(true);
  fireFighterch.setActive(true);
  CharcterPoint.setActive(true);
  anothernew.setActive(true);
}

void PoliceDestination1::describe(TypeBuilder<PoliceDestination1>& t) {
  const FieldRule used = FieldRule::mustSet();
  // The required fields are those that the gauge and the dismount use. `PlayerBus` is therefore
  // required here and `spriteplayer` is not, the reverse of PoliceDestination.
  t.field("count", &PoliceDestination1::count)
      .field("count2", &PoliceDestination1::count2)
      .field("count3", &PoliceDestination1::count3)
      .field("count4", &PoliceDestination1::count4)
      .field("Cartrig", &PoliceDestination1::Cartrig)
      .field("sp", &PoliceDestination1::sp, used)
      .field("Point", &PoliceDestination1::Point, used)
      .field("anothernew", &PoliceDestination1::anothernew, used)
      .field("fireFighterch", &PoliceDestination1::fireFighterch, used)
      .field("FollowCam", &PoliceDestination1::FollowCam, used)
      .field("PlayerBus", &PoliceDestination1::PlayerBus, used)
      .field("BusControl", &PoliceDestination1::BusControl, used)
      .field("ChControls", &PoliceDestination1::ChControls, used)
      .field("CharcterPoint", &PoliceDestination1::CharcterPoint, used)
      .field("spriteplayer", &PoliceDestination1::spriteplayer)
      .field("nextt", &PoliceDestination1::nextt)
      .field("ratef", &PoliceDestination1::ratef)
      .field("states", &PoliceDestination1::states);
}
