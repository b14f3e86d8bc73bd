#pragma once

#include <cstdint>

#include "platform/Animation.hpp"
#include "platform/Controls.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The firefighter's on-foot buttons: the water toggle and the four gaits.
class ControlerScripts : public GameScript {
 public:
  Animator anim;
  Joystick JoystickDemo;
  SceneObject waterSpray;
  SceneObject Cameraa;
  SceneObject joystick;
  AnimatorController animfire;
  AnimatorController animidle;
  Animator animatr;
  int32_t a = 0;  // presses of the water button: 1 while spraying, 0 while not

  // The first press of a pair switches the spray on, the second off.
  void Extensher();
  // Does nothing: the spray goes off on Extensher's second press.
  void ExtensherOff();
  void Walk();
  void Run();
  void idle();
  void Down();

  static void describe(TypeBuilder<ControlerScripts>& t);
};
