#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// A minutes-and-seconds countdown beside the HUD; reports failure through the HUD's UIScript
// on the same object when it runs out.
class timerscript : public GameScript {
 public:
  TextLabel timetext;
  float time = 0.0f;  // seconds left

  void OnFrame() override;

  static void describe(TypeBuilder<timerscript>& t);

 private:
  bool reportedMissingHud_ = false;
};
