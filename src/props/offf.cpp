/*
 * Begin queues offff by name, and that call deactivates the object.
 */
#include "props/offf.hpp"

void offf::OnBegin() {
  invoke("offff", 10.0f);
}

void offf::offff() {
  object().setActive(false);
}

void offf::describe(TypeBuilder<offf>& t) {
  t.op("offff", &offf::offff);
}
