#pragma once

#include "platform/Controls.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Three buttons that choose how the truck steers: on-screen wheel, tilt, or buttons. The choice
// lives in the shared vehicle settings only; SteeringPrefs saves it and chooses it again.
class ControlShift : public GameScript {
 public:
  VehicleSettings steerSettings;
  SceneObject s;  // on-screen steering-wheel controls
  SceneObject t;  // tilt-steering controls
  SceneObject b;  // button-steering controls

  void SteeringControl();
  void Tilt();
  void btns();

  static void describe(TypeBuilder<ControlShift>& t);

 private:
  enum class Mode { Wheel, Tilt, Buttons };
  void choose(Mode mode);
};
