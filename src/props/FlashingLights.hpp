#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The player's setting for the emergency lights: flashing, or shining steadily for players who
// are troubled by flashing light. Saved, and taken up again whenever a scene with it begins.
class FlashingLights : public GameScript {
 public:
  TextLabel label;  // says which it is now

  void OnBegin() override;
  // The button's operation: the other of the two, saved at once.
  void Toggle();

  static void describe(TypeBuilder<FlashingLights>& t);

 private:
  void apply(bool on);
};
