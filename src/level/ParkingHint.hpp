#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The first time a player takes the wheel, a short line says how parking works; it hides
// itself after a few seconds and is not shown again.
class ParkingHint : public GameScript {
 public:
  SceneObject hint;
  float showFor = 6.0f;  // scaled seconds the hint stays up

  void OnBegin() override;
  void Hide();

  static void describe(TypeBuilder<ParkingHint>& t);
};
