#include "level/timerscript.hpp"

#include <charconv>
#include <string>
#include <string_view>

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
  // Minutes and seconds, each at least two digits; written by hand, as this runs every frame.
  int n = static_cast<int>(time);
  int minutes = n / 60;
  int seconds = n % 60;
  char text[16];
  char* at = text;
  if (minutes < 10) *at++ = '0';
  at = std::to_chars(at, text + sizeof text, minutes).ptr;
  *at++ = ':';
  *at++ = static_cast<char>('0' + seconds / 10);
  *at++ = static_cast<char>('0' + seconds % 10);
  timetext.setText(std::string_view(text, static_cast<size_t>(at - text)));
}

void timerscript::describe(TypeBuilder<timerscript>& t) {
  t.field("timetext", &timerscript::timetext, FieldRule::mustSet())
      .field("time", &timerscript::time);
}
