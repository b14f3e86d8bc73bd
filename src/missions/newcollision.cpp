// Water on the fire.
//
// Must: count each hit of the particle source named "fire", drain the gauge on `imge` by 0.01
// a hit, and once the gauge reads exactly 0 stop the water and report success two scaled
// seconds later.
//
// Assumes: the image widget clamps its fill into 0..1 on every write, so from a full gauge
// 100 single-precision hits leave 0.00000067 and the 101st writes -0.0099993, stored as 0.

#include "missions/newcollision.hpp"

#include <string>

#include "platform/Widgets.hpp"

void newcollision::OnParticleHit(SceneObject particleHolderObject) {
  if (particleHolderObject.name() != "fire") return;
  Image gauge(imge);
  // Without the image every read would say 0 and the first drop would win the level.
  if (!gauge.exists()) {
    log("missions: the fire gauge of '" + object().name() + "' has no Image");
    return;
  }
  a += 1;
  gauge.setFillAmount(gauge.fillAmount() - 0.01f);
  log("good");
  if (gauge.fillAmount() == 0.0f) {
    invoke("late", 2.0f);
    particleHolderObject.setActive(false);
  }
}

void newcollision::late() {
  if (UIScript* hud = script.get()) {
    hud->Dia_Success();
  } else if (!script.isSet()) {
    log("missions: newcollision on '" + object().name() + "' has no UIScript to report to");
  }
}

void newcollision::describe(TypeBuilder<newcollision>& t) {
  t.field("a", &newcollision::a)
      .field("imge", &newcollision::imge, FieldRule::mustSet())
      .field("script", &newcollision::script, FieldRule::mustSet());
  t.op("late", &newcollision::late);
}
