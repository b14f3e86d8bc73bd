#include "level/timerscript.hpp"

#include <cstdio>
#include <string>

#include "level/UIScript.hpp"

void timerscript::OnFrame() {
  time -= GameScript::time().deltaTime();
  if (!(time > 0.0f)) {
    if (auto* hud = object().script<UIScript>()) {
      hud->Dia_Failed();
    } else if (!reportedMissingHud_) {
      // A scene-data fault: the countdown has nobody to report to. Say so once.
      reportedMissingHud_ = true;
      log("level: timerscript on '" + object().name() + "' has no UIScript beside it");
    }
    return;
  }
  int n = static_cast<int>(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", n / 60, n % 60);
  timetext.setText(text);
}

void timerscript::describe(TypeBuilder<timerscript>& t) {
  t.field("timetext", &timerscript::timetext, FieldRule::mustSet())
      .field("time", &timerscript::time);
}
