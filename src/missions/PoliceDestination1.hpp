#pragma once

#include <string_view>

#include "level/UIScript.hpp"
#include "missions/ParkingBay.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"

// Parking in the bay tagged "11" to "44"; its dismount hides the truck and always shows the
// firefighter, then `anothernew`.
class PoliceDestination1 : public ParkingBay<PoliceDestination1> {
 public:
  bool count = false;
  bool count2 = false;
  bool count3 = false;
  bool count4 = false;
  bool Cartrig = false;
  SceneObject sp;
  SceneObject Point;
  SceneObject anothernew;
  SceneObject fireFighterch;
  SceneObject FollowCam;
  SceneObject PlayerBus;
  SceneObject BusControl;
  SceneObject ChControls;
  SceneObject CharcterPoint;
  SceneObject spriteplayer;
  float nextt = 0.0f;  // scaled seconds after which the next gauge step may run
  float ratef = 0.0f;  // seconds between gauge steps
  ScriptRef<UIScript> states;

  // This class's own pair, apart from PoliceDestination's, with the same rules.
  static bool popuobool;
  static bool sairenbpool;

  static void describe(TypeBuilder<PoliceDestination1>& t);

 private:
  friend class ParkingBay<PoliceDestination1>;
  static constexpr std::string_view kCorners[4] = {"11", "22", "33", "44"};

  void dismount();
};
