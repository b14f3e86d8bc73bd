/*
 * Opens level buttons from the saved progress and starts a level in a single click. The operations
 * level1 to level12 each pass a fixed number to startLevel, which does the shared work: record the
 * tier, show the overlay, load the scene. Progress is read once, in OnBegin.
 */
#include "menus/LevelsScript.hpp"

#include "ads/AdsManager.hpp"
#include "core/PrefsKeys.hpp"
#include "menus/LevelList.hpp"
#include "platform/Widgets.hpp"

int32_t LevelsScript::Counter = 0;

void LevelsScript::OnBegin() {
  int p = prefs().read(PrefsKeys::opll);
  // A saved 2 enables the first three buttons; the count never exceeds the size of the list.
  size_t n = unlockedCount(p, levels.size());
  for (size_t i = 0; i < n; ++i)
    Button(levels[i]).setInteractable(true);
}

void LevelsScript::OnFrame() {
  // Leaves at once, without the ad that back() asks for.
  if (input().keyDown(Key::Escape)) scenes().load("MenuScene");
}

// The tier is saved before the scene load: level 6 writes 3. Odd levels and level 12 write
// nothing, so the levelscore of an earlier choice stays in place.
void LevelsScript::startLevel(int level) {
  // Levels 2, 4, 6, 8 and 10 offer the vehicle tier of half their number in the pick screen.
  if (level % 2 == 0 && level <= 10) prefs().write(PrefsKeys::levelscore, level / 2);
  // Looked up by name at each start, so renaming the child loses the overlay but does not stop the
  // level from loading.
  SceneObject loading = object().find("loading");
  if (loading.isSet()) {
    loading.setActive(true);
  } else {
    log("menus: '" + object().name() +
        "' has no child named loading; starting the level without it");
  }
  // The number is padded to two digits, so 3 loads "Level03" and 12 loads "Level12".
  scenes().load(levelSceneName(level));
}

void LevelsScript::level1() {
  startLevel(1);
}
void LevelsScript::level2() {
  startLevel(2);
}
void LevelsScript::level3() {
  startLevel(3);
}
void LevelsScript::level4() {
  startLevel(4);
}
void LevelsScript::level5() {
  startLevel(5);
}
void LevelsScript::level6() {
  startLevel(6);
}
void LevelsScript::level7() {
  startLevel(7);
}
void LevelsScript::level8() {
  startLevel(8);
}
void LevelsScript::level9() {
  startLevel(9);
}
void LevelsScript::level10() {
  startLevel(10);
}
void LevelsScript::level11() {
  startLevel(11);
}
void LevelsScript::level12() {
  startLevel(12);
}

// The ad is requested before the scene change, and a missing manager does not block the way back.
void LevelsScript::back() {
  if (AdsManager::instance != nullptr) {
    AdsManager::instance->ShowAdWhenReady();
  } else {
    log("menus: no ad manager is loaded; going back without an ad");
  }
  scenes().load("MenuScene");
}

void LevelsScript::describe(TypeBuilder<LevelsScript>& t) {
  t.field("levels", &LevelsScript::levels, FieldRule::mustSet())
      .field("lvl", &LevelsScript::lvl)
      .field("k", &LevelsScript::k);
  // A new level button needs its own operation listed here, as startLevel itself is not
  // registered.
  t.op("level1", &LevelsScript::level1)
      .op("level2", &LevelsScript::level2)
      .op("level3", &LevelsScript::level3)
      .op("level4", &LevelsScript::level4)
      .op("level5", &LevelsScript::level5)
      .op("level6", &LevelsScript::level6)
      .op("level7", &LevelsScript::level7)
      .op("level8", &LevelsScript::level8)
      .op("level9", &LevelsScript::level9)
      .op("level10", &LevelsScript::level10)
      .op("level11", &LevelsScript::level11)
      .op("level12", &LevelsScript::level12)
      .op("back", &LevelsScript::back);
}
