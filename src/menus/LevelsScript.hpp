#pragma once

#include <cstdint>
#include <vector>

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The twelve-button level screen: unlocks the buttons by progress; each button starts its level
// at once behind the "loading" overlay, the even ones first recording the vehicle tier; back
// and the Escape key return to "MenuScene".
class LevelsScript : public GameScript {
 public:
  // The twelve level buttons in level order, each with a button widget.
  std::vector<SceneObject> levels;
  std::vector<SceneObject> lvl;  // not used
  int32_t k = 0;                 // not used
  static int32_t Counter;        // not used

  void OnBegin() override;
  void OnFrame() override;

  void level1();
  void level2();
  void level3();
  void level4();
  void level5();
  void level6();
  void level7();
  void level8();
  void level9();
  void level10();
  void level11();
  void level12();
  void back();

  static void describe(TypeBuilder<LevelsScript>& t);

 private:
  void startLevel(int level);
};
