#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// A look-around camera: pointer movement turns it about its x and y axes.
class RoatateCamera : public GameScript {
 public:
  float senstivity = 5.0f;  // degrees per unit of pointer movement

  void OnFrame() override;

  static void describe(TypeBuilder<RoatateCamera>& t);
};
