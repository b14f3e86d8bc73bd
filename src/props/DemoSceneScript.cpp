/*
 * Runs a timed opening: OnBegin() schedules two operations by name, the first showing the demo bus
 * and the second starting the countdown and swapping this object for the play camera and the
 * driven bus.
 */
#include "props/DemoSceneScript.hpp"

#include "level/timerscript.hpp"

void DemoSceneScript::OnBegin() {
  // Both delays count from here, so GamePlay follows busActive by 5 seconds. The names must match
  // those registered in describe().
  invoke("busActive", 8.0f);
  invoke("GamePlay", 13.0f);
}

void DemoSceneScript::busActive() {
  busdemo.setActive(true);
}

void DemoSceneScript::GamePlay() {
  SceneObject canvas = findWithTag("Canvas");
  timerscript* countdown = canvas.isSet() ? canvas.script<timerscript>() : nullptr;
  if (countdown != nullptr) {
    countdown->setEnabled(true);
  } else {
    // A scene-data fault; the handover itself still happens, only without a countdown.
    log("props: DemoSceneScript found no active object tagged 'Canvas' with a timerscript");
  }
  object().setActive(false);
  followcam.setActive(true);
  drivenbus.setActive(true);
}

void DemoSceneScript::describe(TypeBuilder<DemoSceneScript>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("busdemo", &DemoSceneScript::busdemo, used)
      .field("followcam", &DemoSceneScript::followcam, used)
      .field("drivenbus", &DemoSceneScript::drivenbus, used);
  t.op("busActive", &DemoSceneScript::busActive).op("GamePlay", &DemoSceneScript::GamePlay);
}
