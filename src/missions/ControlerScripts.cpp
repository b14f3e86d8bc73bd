/*
 * Turns button presses into animation and movement settings for the firefighter. The water button
 * alternates between two states held in `a`, and drives `animatr` together with the spray object.
 * The gait buttons share no state with it: each sets a stick speed and rewrites the three gait
 * flags on `anim`.
 */
#include "missions/ControlerScripts.hpp"

void ControlerScripts::Extensher() {
  // The value before the press decides the first branch. From 0, a press makes `a` 1 and starts
  // the spray; the next makes it 2, stops the spray and wraps back to 0, so one call never runs
  // both branches.
  int32_t pressed = a;
  a += 1;
  if (pressed == 0) {
    animatr.setController(animidle);
    waterSpray.setActive(true);
  }
  if (a == 2) {
    animatr.setController(animfire);
    waterSpray.setActive(false);
    a = 0;
  }
}

void ControlerScripts::ExtensherOff() {}

void ControlerScripts::Walk() {
  // Each gait writes all three flags, so that exactly one is left true whichever gait came before.
  // The flag names are matched by exact spelling, "Walk" with a capital and "run" without.
  JoystickDemo.setVerticalSpeed(7.0f);
  anim.setBool("Walk", true);
  anim.setBool("run", false);
  anim.setBool("idle", false);
}

void ControlerScripts::Run() {
  JoystickDemo.setVerticalSpeed(10.0f);
  anim.setBool("run", true);
  anim.setBool("Walk", false);
  anim.setBool("idle", false);
}

// Keeps the stick at the running pace; only the animation idles.
void ControlerScripts::idle() {
  JoystickDemo.setVerticalSpeed(10.0f);
  anim.setBool("idle", true);
  anim.setBool("run", false);
  anim.setBool("Walk", false);
}

// The slow walk.
void ControlerScripts::Down() {
  JoystickDemo.setVerticalSpeed(3.0f);
  anim.setBool("idle", false);
  anim.setBool("run", false);
  anim.setBool("Walk", true);
}

void ControlerScripts::describe(TypeBuilder<ControlerScripts>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("anim", &ControlerScripts::anim, used)
      .field("JoystickDemo", &ControlerScripts::JoystickDemo, used)
      .field("waterSpray", &ControlerScripts::waterSpray, used)
      .field("Cameraa", &ControlerScripts::Cameraa)
      .field("joystick", &ControlerScripts::joystick)
      .field("animfire", &ControlerScripts::animfire, used)
      .field("animidle", &ControlerScripts::animidle, used)
      .field("animatr", &ControlerScripts::animatr, used)
      .field("a", &ControlerScripts::a);
  t.op("Extensher", &ControlerScripts::Extensher)
      .op("ExtensherOff", &ControlerScripts::ExtensherOff)
      .op("Walk", &ControlerScripts::Walk)
      .op("Run", &ControlerScripts::Run)
      .op("idle", &ControlerScripts::idle)
      .op("Down", &ControlerScripts::Down);
}
