/*
 * Switches between three steering modes. The public operations each pass one mode to choose(),
 * which shows that mode's control group, hides the other two and then updates the shared vehicle
 * settings.
 */
#include "props/ControlShift.hpp"

void ControlShift::SteeringControl() {
  choose(Mode::Wheel);
}

void ControlShift::Tilt() {
  choose(Mode::Tilt);
}

void ControlShift::btns() {
  choose(Mode::Buttons);
}

// The control groups in the order s, b, t, then the settings' flags, steering wheel first.
void ControlShift::choose(Mode mode) {
  bool wheel = mode == Mode::Wheel;
  bool buttons = mode == Mode::Buttons;
  bool tilt = mode == Mode::Tilt;
  // The groups switch before the settings are checked, so the visible controls change even when
  // there are no settings to write.
  s.setActive(wheel);
  b.setActive(buttons);
  t.setActive(tilt);
  if (!steerSettings.isSet()) {
    log("props: ControlShift on '" + object().name() + "' has no vehicle settings to switch");
    return;
  }
  // Buttons has no flag of its own: choosing it leaves both flags false.
  steerSettings.setUseSteeringWheel(wheel);
  steerSettings.setUseTilt(tilt);
}

void ControlShift::describe(TypeBuilder<ControlShift>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("steerSettings", &ControlShift::steerSettings, used)
      .field("s", &ControlShift::s, used)
      .field("t", &ControlShift::t, used)
      .field("b", &ControlShift::b, used);
  t.op("SteeringControl", &ControlShift::SteeringControl)
      .op("Tilt", &ControlShift::Tilt)
      .op("btns", &ControlShift::btns);
}
