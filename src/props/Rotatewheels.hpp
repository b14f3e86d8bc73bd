#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Turns its object 20 degrees about its own x axis every frame for the first 4 scaled seconds.
class Rotatewheels : public GameScript {
 public:
  void OnBegin() override;
  void OnFrame() override;

  void ok();

  static void describe(TypeBuilder<Rotatewheels>& t);
};
