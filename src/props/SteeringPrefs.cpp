/*
 * Restores the saved steering mode and slider places when a level begins, then compares each
 * slider with its last known place every frame and writes the preference when they differ. The
 * mode is written separately, by the Saved* operations.
 */
#include "props/SteeringPrefs.hpp"

#include <cmath>

#include "core/PrefsKeys.hpp"

namespace {
// Stored in the preferences as these numbers, so renumbering would change what existing saves
// select. Any other stored number leaves the scene's mode alone.
enum Mode { kWheel = 1, kTilt = 2, kButtons = 3 };
}  // namespace

int SteeringPrefs::savedPlace(float value) {
  // Gives 1 to 1001: 0.5 becomes 501, and placeOf(501) is 0.5 again.
  return static_cast<int>(std::lround(clamp01(value) * 1000.0f)) + 1;
}

float SteeringPrefs::placeOf(int saved) {
  return clamp01(static_cast<float>(saved - 1) / 1000.0f);
}

void SteeringPrefs::OnBegin() {
  ControlShift* s = shift.get();
  switch (prefs().read(PrefsKeys::SteeringMode)) {
    case kWheel:
      if (s != nullptr) s->SteeringControl();
      break;
    case kTilt:
      if (s != nullptr) s->Tilt();
      break;
    case kButtons:
      if (s != nullptr) s->btns();
      break;
    default:
      break;
  }
  restore(wheel, prefs().read(PrefsKeys::WheelSensitivity));
  restore(tilt, prefs().read(PrefsKeys::TiltSensitivity));
  restore(buttons, prefs().read(PrefsKeys::ButtonsSensitivity));
  // Read after the restore, so the first frame sees no change and an untouched slider is never
  // written.
  lastWheel_ = savedPlace(wheel.value());
  lastTilt_ = savedPlace(tilt.value());
  lastButtons_ = savedPlace(buttons.value());
}

void SteeringPrefs::restore(const Slider& slider, int saved) {
  if (saved > 0) slider.setValue(placeOf(saved));
}

// Sliders move under a finger in the input phase; a move is saved in the same frame.
void SteeringPrefs::OnFrame() {
  keep(wheel, PrefsKeys::WheelSensitivity, lastWheel_);
  keep(tilt, PrefsKeys::TiltSensitivity, lastTilt_);
  keep(buttons, PrefsKeys::ButtonsSensitivity, lastButtons_);
}

void SteeringPrefs::keep(const Slider& slider, std::string_view key, int& last) {
  int now = savedPlace(slider.value());
  // Compares rounded places, so a move too small to change the thousandth writes nothing.
  if (now == last) return;
  last = now;
  prefs().write(key, now);
}

void SteeringPrefs::SavedWheel() {
  prefs().write(PrefsKeys::SteeringMode, kWheel);
}

void SteeringPrefs::SavedTilt() {
  prefs().write(PrefsKeys::SteeringMode, kTilt);
}

void SteeringPrefs::SavedButtons() {
  prefs().write(PrefsKeys::SteeringMode, kButtons);
}

void SteeringPrefs::describe(TypeBuilder<SteeringPrefs>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("shift", &SteeringPrefs::shift, used)
      .field("wheel", &SteeringPrefs::wheel, used)
      .field("tilt", &SteeringPrefs::tilt, used)
      .field("buttons", &SteeringPrefs::buttons, used);
  t.op("SavedWheel", &SteeringPrefs::SavedWheel)
      .op("SavedTilt", &SteeringPrefs::SavedTilt)
      .op("SavedButtons", &SteeringPrefs::SavedButtons);
}
