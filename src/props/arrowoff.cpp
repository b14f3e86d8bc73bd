// The self-hiding arrow.
//
// Every active frame asks for a 4 s wait that then hides the object; the first wait of an
// active stretch always ends first, and hiding ends the others, so the object disappears 4 s
// after its first active frame. Only that first wait is kept: the later ones could never act,
// and while the world is stopped they would pile up, one a frame, for as long as it stays so.
// Deactivation ends the wait, and the next active frame starts a new one.

#include "props/arrowoff.hpp"

void arrowoff::OnFrame() {
  if (!waiting_) startRoutine(hideLater());
}

Routine arrowoff::hideLater() {
  // Its destructor runs when the routine finishes and when it is ended without resuming.
  struct Pending {
    bool& flag;
    ~Pending() { flag = false; }
  } pending{waiting_};
  waiting_ = true;
  co_await waitSeconds(4.0f);
  object().setActive(false);
}
