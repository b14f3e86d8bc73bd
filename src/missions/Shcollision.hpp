#pragma once

#include "level/UIScript.hpp"
#include "platform/Animation.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"

// The firefighter on foot: reaching the fire zone, picking up the person, the drop point that
// wins the level, and the drum's animation events.
class Shcollision : public GameScript {
 public:
  SceneObject joystick;
  SceneObject drum;
  SceneObject Boy;
  SceneObject Boy2;
  SceneObject ComPoint;
  SceneObject waterBtn;
  Animator anim;
  AnimatorController controler;
  ScriptRef<UIScript> scripts;

  void OnEnterVolume(SceneObject other) override;

  // The drum stops blocking and the character idles.
  void g();
  void f();

  static void describe(TypeBuilder<Shcollision>& t);
};
