/*
 * Polls the HUD's earned cash after the frame and rewrites the label only when the amount changed;
 * without a HUD the label stays as it is.
 */
#include "level/EarnedCash.hpp"

#include <string>

void EarnedCash::OnAfterFrame() {
  const UIScript* h = hud.get();
  if (h == nullptr || h->cashEarned() == shown_) return;
  shown_ = h->cashEarned();
  earnedText.setText("Earned $" + std::to_string(shown_));
}

void EarnedCash::describe(TypeBuilder<EarnedCash>& t) {
  t.field("hud", &EarnedCash::hud, FieldRule::mustSet())
      .field("earnedText", &EarnedCash::earnedText, FieldRule::mustSet());
}
