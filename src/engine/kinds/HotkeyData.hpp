#pragma once

#include <string_view>

#include "platform/Input.hpp"

// A key that presses the button on its object, while that button is shown and interactable.
struct HotkeyData {
  static constexpr std::string_view kComponentName = "Hotkey";
  Key key = Key::Return;
  // A second key that does the same; the same key again when there is none.
  Key alternate = Key::Return;
  // Press the button again when the key is let go: a held key works a switch while held.
  bool release = false;
};
