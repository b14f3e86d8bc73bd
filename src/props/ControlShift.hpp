#pragma once

#include "platform/Controls.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Three buttons that choose how the truck steers: on-screen wheel, tilt, or buttons. The last
// choice is saved and taken up again when a level begins; until the player first chooses, the
// scene's own set-up stands.
class ControlShift : public GameScript {
 public:
  VehicleSettings steerSettings;
  SceneObject s;  // on-screen steering-wheel controls
  SceneObject t;  // tilt-steering controls
  SceneObject b;  // button-steering controls

  void OnBegin() override;

  void SteeringControl();
  void Tilt();
  void btns();

  static void describe(TypeBuilder<ControlShift>& t);

 private:
  enum class Mode { Wheel = 1, Tilt = 2, Buttons = 3 };
  void choose(Mode mode);
};
