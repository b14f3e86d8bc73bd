#include "menus/sss.hpp"

void sss::OnBegin() {
  // Scheduled in this order; each fires at its own delay, so ins3 runs first.
  invoke("ins2", 2.0f);
  invoke("ins3", 1.5f);
  invoke("ins", 6.0f);
}

void sss::ins2() {
  one.setActive(true);
  two.setActive(true);
}

void sss::ins3() {
  three.setActive(true);
}

void sss::ins() {
  scenes().load("MenuScene");
}

void sss::describe(TypeBuilder<sss>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("one", &sss::one, used).field("two", &sss::two, used).field("three", &sss::three, used);
  t.op("ins2", &sss::ins2).op("ins3", &sss::ins3).op("ins", &sss::ins);
}
