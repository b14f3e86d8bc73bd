/*
 * Splits starting a level into two steps: LoadLevel only stores the chosen slot in c and shows its
 * marker, and LoadLevels later turns c into a scene name and loads it. OnLoad decides beforehand
 * which buttons respond, from the saved progress. Going back takes another path, by build index
 * through LoadTheLevel and a loading routine.
 */
#include "menus/LevelSelection.hpp"

#include <optional>
#include <string>

#include "ads/AdsManager.hpp"
#include "core/LevelLoader.hpp"
#include "core/PrefsKeys.hpp"
#include "menus/LevelList.hpp"

int32_t LevelSelection::adsCounter = 0;

namespace {
// The markers in slot order, one to ten.
constexpr SceneObject LevelSelection::*kMarkers[] = {
    &LevelSelection::one,  &LevelSelection::two, &LevelSelection::three, &LevelSelection::four,
    &LevelSelection::five, &LevelSelection::six, &LevelSelection::seven, &LevelSelection::eight,
    &LevelSelection::nine, &LevelSelection::ten};
// Must equal the number of entries in kMarkers, since LoadLevel indexes that table up to kSlots -
// 1.
constexpr int kSlots = 10;
}  // namespace

void LevelSelection::OnLoad() {
  // A level can be left with the world stopped, for example from its failed dialog.
  time().setTimeScale(1.0f);
  int p = prefs().read(PrefsKeys::opll);
  log(std::to_string(p));
  // A saved 3 opens the first four buttons and 0 opens just the first; progress beyond the list is
  // cut to its size, so the loop stays in range.
  size_t n = unlockedCount(p, Buttons.size());
  for (size_t k = 0; k < n; ++k) {
    // A button without children makes the engine log the missing overlay and skip it.
    Buttons[k].child(0).setActive(false);
    Button(Buttons[k]).setInteractable(true);
  }
}

void LevelSelection::LoadLevel(int a) {
  // A number outside 1 to 10 leaves the earlier choice and its marker as they were.
  if (a < 1 || a > kSlots) return;
  c = a;
  // One pass lights the chosen marker and clears the other nine, so no earlier mark remains.
  for (int slot = 1; slot <= kSlots; ++slot)
    (this->*kMarkers[slot - 1]).setActive(slot == a);
}

void LevelSelection::LoadLevels() {
  // Does nothing until a slot is marked; c is also a scene field, so an authored value is checked
  // here too.
  if (c < 1 || c > kSlots) return;
  scenes().load(levelSceneName(c));
  // The load takes effect after this operation returns: the loading screen shows meanwhile.
  loadingScreenBG.setActive(true);
}

void LevelSelection::BckBtn() {
  if (AdsManager::instance != nullptr) {
    AdsManager::instance->ShowAdWhenReady();
  } else {
    log("menus: no ad manager is loaded; going back without an ad");
  }
  // Depends on the build order: the scene to return to must stand directly before this one.
  LoadTheLevel(scenes().currentBuildIndex() - 1);
}

void LevelSelection::LoadTheLevel(int a) {
  loadingScreenBG.setActive(true);
  // No progress image is passed, unlike in the main menu, so only the loading screen shows.
  startRoutine(LoadLevelWithRealProgressBar(scenes(), ao, a, std::nullopt));
}

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("Buttons", &LevelSelection::Buttons, used)
      .field("one", &LevelSelection::one, used)
      .field("two", &LevelSelection::two, used)
      .field("three", &LevelSelection::three, used)
      .field("four", &LevelSelection::four, used)
      .field("five", &LevelSelection::five, used)
      .field("six", &LevelSelection::six, used)
      .field("seven", &LevelSelection::seven, used)
      .field("eight", &LevelSelection::eight, used)
      .field("nine", &LevelSelection::nine, used)
      .field("ten", &LevelSelection::ten, used)
      .field("Empty", &LevelSelection::Empty)
      .field("b", &LevelSelection::b)
      .field("c", &LevelSelection::c)
      .field("loadingScreenBG", &LevelSelection::loadingScreenBG, used)
      .field("Counter", &LevelSelection::Counter);
  t.op("LoadLevel", &LevelSelection::LoadLevel)
      .op("LoadLevels", &LevelSelection::LoadLevels)
      .op("BckBtn", &LevelSelection::BckBtn)
      .op("LoadTheLevel", &LevelSelection::LoadTheLevel);
}
