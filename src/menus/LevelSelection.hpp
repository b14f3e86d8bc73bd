#pragma once

#include <cstdint>
#include <vector>

#include "platform/GameScript.hpp"
#include "platform/Scenes.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The ten-slot level screen: unlocks the level buttons by progress when it loads; a slot
// button marks its slot, the play button loads the marked level, and back goes to the scene
// before this one in the build list.
class LevelSelection : public GameScript {
 public:
  // In level order; each has a button widget, and its first child is the lock overlay.
  std::vector<SceneObject> Buttons;
  // Selection markers of slots 1 to 10.
  SceneObject one;
  SceneObject two;
  SceneObject three;
  SceneObject four;
  SceneObject five;
  SceneObject six;
  SceneObject seven;
  SceneObject eight;
  SceneObject nine;
  SceneObject ten;
  Image Empty;                // not used
  static int32_t adsCounter;  // not used
  int32_t b = 0;              // not used
  // The marked slot, 1 to 10; 0 while none is marked.
  int32_t c = 0;
  SceneObject loadingScreenBG;
  int32_t Counter = 0;  // not used

  void OnLoad() override;

  void LoadLevel(int a);
  void LoadLevels();
  void BckBtn();
  void LoadTheLevel(int a);

  static void describe(TypeBuilder<LevelSelection>& t);

 private:
  [[maybe_unused]] int32_t unlockLevels = 0;  // not used
  LoadHandle ao;
};
