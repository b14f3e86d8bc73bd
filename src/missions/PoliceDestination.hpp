#pragma once

#include <string_view>

#include "level/UIScript.hpp"
#include "missions/ParkingBay.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"

// Parking in the bay tagged "1" to "4" and the dismount of the truck, per level: the truck's
// body turns kinematic and the firefighter appears only in "Level03" to "Level05".
class PoliceDestination : public ParkingBay<PoliceDestination> {
 public:
  bool count = false;
  bool count2 = false;
  bool count3 = false;
  bool count4 = false;
  bool Cartrig = false;
  SceneObject sp;
  SceneObject Point;
  SceneObject fireFighterch;
  SceneObject FollowCam;
  SceneObject PlayerBus;
  SceneObject BusControl;
  SceneObject ChControls;
  SceneObject CharcterPoint;
  SceneObject spriteplayer;
  SceneObject cLIM;
  SceneObject BusCam;
  float nextt = 0.0f;  // scaled seconds after which the next gauge step may run
  float ratef = 0.0f;  // seconds between gauge steps
  ScriptRef<UIScript> states;

  // Set when the truck leaves an object named "Popup" or "sairen"; cleared when any instance
  // begins. While set, every frame step writes a world time scale of 0.
  static bool popuobool;
  static bool sairenbpool;

  static void describe(TypeBuilder<PoliceDestination>& t);

 private:
  friend class ParkingBay<PoliceDestination>;
  static constexpr std::string_view kCorners[4] = {"1", "2", "3", "4"};

  void dismount();
};
