#pragma once

#include <string_view>

enum class Key {
  Escape,  // also the device's back key
  Return,
  Space,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  E,
  F,
  P,  // pause
};

class Input {
 public:
  virtual ~Input() = default;
  // The key went down during this frame.
  virtual bool keyDown(Key key) const = 0;
  // The key is being held (driving keys).
  virtual bool keyHeld(Key key) const = 0;
  // Named axes: "Mouse X", "Mouse Y" (pointer movement since the last frame). Unknown: 0.
  virtual float axis(std::string_view name) const = 0;
};
