#pragma once

#include <cstdint>

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The two-car pick screen: shows the cars of the tier the level screen chose, and the cash
// earned by progress.
class CarSelection : public GameScript {
 public:
  SceneObject car1;
  SceneObject car2;
  int32_t a = 0;
  int32_t c = 0;
  int32_t cashALl = 0;
  TextLabel cahtxt;

  void OnBegin() override;
  void OnFrame() override;

  void LeftClick();
  void RightClick();
  void play2();
  void play3();
  void back();

  static void describe(TypeBuilder<CarSelection>& t);
};
