// The frame-count spawner.
//
// Counts OnFrame calls, not seconds, so it keeps counting while the world is stopped. On the
// frame the count equals TimeDelay it makes one copy of `ins` at its own pose of that moment
// and starts counting again. A TimeDelay of 0 or below is never met, so nothing is copied.
// Copying stops once `counter` is at or above `totalenemies`: a scene that starts the counter
// above the total would otherwise copy forever. A finished spawner's count is not reset.

#include "props/ok.hpp"

#include <limits>

void ok::OnBegin() {
  a = 0;
  b = 1;
}

void ok::OnFrame() {
  // Held at the top rather than overflowing on a spawner that never copies again.
  if (a < std::numeric_limits<int32_t>::max()) ++a;
  if (a != TimeDelay) return;
  if (counter >= totalenemies) return;
  // check() logs the gone template once; the count then rises past TimeDelay and stays quiet.
  if (!ins.check()) return;
  b = 1;
  ++counter;
  SceneObject self = object();
  ins.copy(self.position(), self.rotation());
  a = 0;
  b = 2;
}

void ok::describe(TypeBuilder<ok>& t) {
  t.field("ins", &ok::ins, FieldRule::mustSet())
      .field("a", &ok::a)
      .field("b", &ok::b)
      .field("TimeDelay", &ok::TimeDelay)
      .field("counter", &ok::counter)
      .field("totalenemies", &ok::totalenemies);
}
