#include "props/Rotatewheels.hpp"

void Rotatewheels::OnBegin() {
  invoke("ok", 4.0f);
}

// Per frame, not per second: the wheels turn faster on a faster device.
void Rotatewheels::OnFrame() {
  object().rotate({20.0f, 0.0f, 0.0f});
}

void Rotatewheels::ok() {
  if (auto* first = object().script<Rotatewheels>()) first->setEnabled(false);
}

void Rotatewheels::describe(TypeBuilder<Rotatewheels>& t) {
  t.op("ok", &Rotatewheels::ok);
}
