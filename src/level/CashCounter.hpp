#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The HUD's cash panel: the wallet as it stands, so a coin's award is seen to land.
class CashCounter : public GameScript {
 public:
  TextLabel text;

  // After the frame's timed calls, so an award booked this frame shows in this frame.
  void OnAfterFrame() override;

  static void describe(TypeBuilder<CashCounter>& t);

 private:
  int shown_ = -1;  // the balance the label holds; -1 before the first write
};
