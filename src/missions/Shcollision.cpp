/*
 * Moves the rescue along as the firefighter enters tagged volumes. Each tag has its own step:
 * "fireCh" brings up the water button, "PickUpMan" swaps the person's objects and reveals
 * `ComPoint`, and "ComPoint" reports success to the UIScript. No step checks that an earlier one
 * has run; the order rests on which objects are active in the scene.
 */
#include "missions/Shcollision.hpp"

#include <string>

#include "platform/Physics.hpp"

void Shcollision::OnEnterVolume(SceneObject other) {
  log("a");
  const std::string& tag = other.tag();
  if (tag == "fireCh") {
    log("a");
    anim.setBool("idle", true);
    waterBtn.setActive(true);
    other.setActive(false);
    joystick.setActive(false);
  }
  if (tag == "PickUpMan") {
    other.setActive(false);
    Boy.setActive(true);
    Boy2.setActive(false);
    anim.setController(controler);
    ComPoint.setActive(true);
  }
  if (tag == "ComPoint") {
    if (UIScript* hud = scripts.get()) {
      hud->Dia_Success();
    } else if (!scripts.isSet()) {
      // Logged only when the reference was never set; one that is set but yields no UIScript is
      // passed over silently.
      log("missions: Shcollision on '" + object().name() + "' has no UIScript to report to");
    }
  }
}

void Shcollision::g() {
  Collider(drum).setTrigger(true);
  anim.setBool("idle", true);
}

void Shcollision::f() {
  drum.setActive(true);
}

void Shcollision::describe(TypeBuilder<Shcollision>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("joystick", &Shcollision::joystick, used)
      .field("drum", &Shcollision::drum, used)
      .field("Boy", &Shcollision::Boy, used)
      .field("Boy2", &Shcollision::Boy2, used)
      .field("ComPoint", &Shcollision::ComPoint, used)
      .field("waterBtn", &Shcollision::waterBtn, used)
      .field("anim", &Shcollision::anim, used)
      .field("controler", &Shcollision::controler, used)
      .field("scripts", &Shcollision::scripts, used);
  t.op("g", &Shcollision::g).op("f", &Shcollision::f);
}
