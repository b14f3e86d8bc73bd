#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"
#include "props/ControlShift.hpp"

// Keeps the player's steering set-up from one level to the next: the mode last chosen (the
// mode buttons call its Saved* operations after ControlShift's) and each mode's sensitivity
// slider, saved whenever it moves. When a level begins the saved mode is chosen again through
// `shift` and the sliders take their saved places; until the player first chooses, the
// scene's own set-up stands.
class SteeringPrefs : public GameScript {
 public:
  ScriptRef<ControlShift> shift;
  Slider wheel;    // the steering wheel's sensitivity
  Slider tilt;     // the tilt's sensitivity
  Slider buttons;  // the arrows' sensitivity

  void OnBegin() override;
  void OnFrame() override;

  void SavedWheel();
  void SavedTilt();
  void SavedButtons();

  static void describe(TypeBuilder<SteeringPrefs>& t);

  // A slider's place as saved: thousandths plus one, so that 0 stays "never saved".
  static int savedPlace(float value);
  static float placeOf(int saved);

 private:
  void restore(const Slider& slider, int saved);
  void keep(const Slider& slider, std::string_view key, int& last);

  int lastWheel_ = 0;
  int lastTilt_ = 0;
  int lastButtons_ = 0;
};
