/*
 * Reads the tier and the cash once at the start and draws each frame from those copies, so a later
 * change to the saved values does not reach the screen. The two play handlers save a car number
 * and leave for the level list, while back leaves without saving a choice.
 */
#include "garage/CarSelection.hpp"

#include <string>

#include "core/PrefsKeys.hpp"

void CarSelection::OnBegin() {
  a = 1;
  c = prefs().read(PrefsKeys::levelscore);
  cashALl = prefs().read(PrefsKeys::cashall);
}

void CarSelection::OnFrame() {
  cahtxt.setText(std::to_string(cashALl));
  // Cars are only ever shown here, never hidden.
  if (c == 1) car1.setActive(true);
  // Tier 2 adds the second car to the first; any value but 1 or 2 leaves both cars as the scene
  // set them.
  if (c == 2) {
    car1.setActive(true);
    car2.setActive(true);
  }
}

void CarSelection::LeftClick() {
  if (a > 0) {
    a = a - 1;
  } else if (a == 0) {
    a = 1;
  }
}

void CarSelection::RightClick() {
  a = a + 1;
}

void CarSelection::play2() {
  // The load takes effect after this step, so the choice is still saved.
  scenes().load("LevelsSelection");
  prefs().write(PrefsKeys::car, 2);
}

void CarSelection::play3() {
  scenes().load("LevelsSelection");
  prefs().write(PrefsKeys::car, 3);
}

void CarSelection::back() {
  scenes().load("MenuScene");
}

void CarSelection::describe(TypeBuilder<CarSelection>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("car1", &CarSelection::car1, used)
      .field("car2", &CarSelection::car2, used)
      .field("a", &CarSelection::a)
      .field("c", &CarSelection::c)
      .field("cashALl", &CarSelection::cashALl)
      .field("cahtxt", &CarSelection::cahtxt, used);
  t.op("LeftClick", &CarSelection::LeftClick)
      .op("RightClick", &CarSelection::RightClick)
      .op("play2", &CarSelection::play2)
      .op("play3", &CarSelection::play3)
      .op("back", &CarSelection::back);
}
