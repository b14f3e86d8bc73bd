#include "menus/Splash1.hpp"

void Splash1::OnBegin() {
  // An earlier scene may have left the world stopped; the timed call runs on scaled time.
  GameScript::time().setTimeScale(1.0f);
  invoke("Method", 3.0f);
}

void Splash1::Method() {
  scenes().load("Main Menu");
}

void Splash1::describe(TypeBuilder<Splash1>& t) {
  t.field("time", &Splash1::time);
  t.op("Method", &Splash1::Method);
}
