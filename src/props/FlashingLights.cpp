/*
 * Keeps the saved preference, the app's flag and the label in step by sending both start-up and
 * toggling through apply().
 */
#include "props/FlashingLights.hpp"

#include "core/PrefsKeys.hpp"

void FlashingLights::OnBegin() {
  // The preference is stored inverted: only 1 means off, and other values leave flashing on.
  apply(prefs().read(PrefsKeys::FlashingOff) != 1);
}

void FlashingLights::Toggle() {
  const bool on = !app().flashingLights();
  prefs().write(PrefsKeys::FlashingOff, on ? 0 : 1);
  apply(on);
}

void FlashingLights::apply(bool on) {
  app().setFlashingLights(on);
  label.setText(on ? "Flashing lights: on" : "Flashing lights: off");
}

void FlashingLights::describe(TypeBuilder<FlashingLights>& t) {
  t.field("label", &FlashingLights::label, FieldRule::mustSet());
  t.op("Toggle", &FlashingLights::Toggle);
}
