/*
 * Shows the hint once per saved profile: the seen flag is written before the hint appears, so
 * leaving the scene early still counts as seen.
 */
#include "level/ParkingHint.hpp"

#include "core/PrefsKeys.hpp"

void ParkingHint::OnBegin() {
  if (prefs().read(PrefsKeys::ParkingHintSeen) != 0) return;
  prefs().write(PrefsKeys::ParkingHintSeen, 1);
  hint.setActive(true);
  invoke("Hide", showFor);
}

void ParkingHint::Hide() {
  hint.setActive(false);
}

void ParkingHint::describe(TypeBuilder<ParkingHint>& t) {
  t.field("hint", &ParkingHint::hint, FieldRule::mustSet()).field("showFor", &ParkingHint::showFor);
  t.op("Hide", &ParkingHint::Hide);
}
