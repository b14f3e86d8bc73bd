#pragma once

#include <cstdint>

#include "level/UIScript.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// Shows in the success dialog what the level's cash awards came to: "Earned $150".
class EarnedCash : public GameScript {
 public:
  ScriptRef<UIScript> hud;
  TextLabel earnedText;

  // After the frame's timed calls, so an award booked this frame shows in this frame.
  void OnAfterFrame() override;

  static void describe(TypeBuilder<EarnedCash>& t);

 private:
  int32_t shown_ = -1;  // the amount the label holds; -1 before the first write
};
