#include "level/CoinCounter.hpp"

#include <string>

void CoinCounter::OnBegin() {
  if (!coins.isSet()) {
    // The HUD carries the panel in every level; only a level with coins names them.
    log("level: the coin panel shows but no coins are named for it");
    setEnabled(false);
    return;
  }
  total_ = coins.childCount();
}

void CoinCounter::OnAfterFrame() {
  const int taken = total_ - (coins.alive() ? coins.childCount() : 0);
  if (taken == shown_) return;
  shown_ = taken;
  text.setText("Coins " + std::to_string(taken) + " / " + std::to_string(total_));
}

void CoinCounter::describe(TypeBuilder<CoinCounter>& t) {
  t.field("coins", &CoinCounter::coins).field("text", &CoinCounter::text, FieldRule::mustSet());
}
