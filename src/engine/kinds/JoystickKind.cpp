/*
 * Defines the Joystick kind with one property, a verticalSpeed without a range, so 0 and negative
 * values are allowed.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "platform/Controls.hpp"

const ComponentKind& JoystickKind() {
  static const ComponentKind kind = KindBuilder<JoystickData>("Joystick", KindSystem::Input)
                                        .number("verticalSpeed", &JoystickData::verticalSpeed)
                                        .build();
  return kind;
}
