/*
 * Defines the Hotkey kind: two keys chosen by name, and a release flag.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/HotkeyData.hpp"
#include "engine/kinds/KindList.hpp"
#include "platform/Widgets.hpp"

namespace {
// In the order of `Key`.
const std::vector<std::string_view> kKeyNames{
    "Escape", "Return", "Space", "Up", "Down", "Left", "Right", "W", "A", "S", "D", "E", "F", "P"};
}  // namespace

const ComponentKind& HotkeyKind() {
  // Names are stored by index, so the list must match Key one for one. A key inserted before P
  // moves P off 13 and stops the build until the list is updated.
  static_assert(static_cast<size_t>(Key::P) == 13, "every key has a name in kKeyNames");
  static const ComponentKind kind =
      KindBuilder<HotkeyData>("Hotkey", KindSystem::Input)
          .choice("key", &HotkeyData::key, kKeyNames)
          .choice("alternate", &HotkeyData::alternate, kKeyNames)
          .flag("release", &HotkeyData::release)
          .check([](KindContext& c) {
            // Without this the default would stay: a file writing only "Space" would have Return
            // press the button too.
            if (!c.wroteOn("Hotkey", "alternate"))
              c.get<HotkeyData>()->alternate = c.get<HotkeyData>()->key;
          })
          .objectRules([](KindContext& c) {
            if (!c.components().has<ButtonData>())
              c.fault("Hotkey", {}, "a hotkey presses a button; add a Button to this object");
          })
          .build();
  return kind;
}
