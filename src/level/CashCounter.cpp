#include "level/CashCounter.hpp"

#include <string>

#include "core/PrefsKeys.hpp"

void CashCounter::OnAfterFrame() {
  // Reads come from the store's memory, so asking every frame costs a look-up.
  const int cash = prefs().read(PrefsKeys::Cash);
  if (cash == shown_) return;
  shown_ = cash;
  text.setText("Cash $" + std::to_string(cash));
}

void CashCounter::describe(TypeBuilder<CashCounter>& t) {
  t.field("text", &CashCounter::text, FieldRule::mustSet());
}
