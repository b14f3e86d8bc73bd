#include "props/helideslvel3.hpp"

#include <string>

void helideslvel3::OnBegin() {
  invoke("Des", 3.5f);
}

void helideslvel3::Des() {
  SceneObject self = object();
  // Checked before either step, so a short object is never left with both children hidden.
  if (self.childCount() < 2) {
    log("props: helideslvel3 on '" + self.name() + "' needs two children, has " +
        std::to_string(self.childCount()));
    return;
  }
  self.child(0).setActive(false);
  self.child(1).setActive(true);
}

void helideslvel3::describe(TypeBuilder<helideslvel3>& t) {
  t.op("Des", &helideslvel3::Des);
}
