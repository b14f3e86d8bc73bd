#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The intro: reveals its pictures on a timeline and opens "MenuScene" after six seconds.
class sss : public GameScript {
 public:
  SceneObject one;    // shown at 2 s
  SceneObject two;    // shown at 2 s, after one
  SceneObject three;  // shown at 1.5 s

  void OnBegin() override;

  void ins2();
  void ins3();
  void ins();

  static void describe(TypeBuilder<sss>& t);
};
