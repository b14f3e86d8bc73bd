/*
 * Joystick accessors that read zero and drop writes when the handle yields no data.
 */
#include "platform/Controls.hpp"

float Joystick::horizontal() const {
  auto* d = data();
  return d ? d->horizontal : 0.0f;
}

float Joystick::vertical() const {
  auto* d = data();
  // Not clamped: a deflection of 1 at speed 2 gives 2.
  return d ? d->vertical * d->verticalSpeed : 0.0f;
}

float Joystick::verticalSpeed() const {
  auto* d = data();
  return d ? d->verticalSpeed : 0.0f;
}

void Joystick::setVerticalSpeed(float speed) const {
  if (auto* d = data()) d->verticalSpeed = speed;
}
