#pragma once

#include "platform/GameScript.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The HUD's coin panel: how many of the level's coins the truck has taken ("Coins 2 / 6").
// A coin is taken when it leaves `coins`, the group that holds them, so the count needs no
// word from whatever takes it.
class CoinCounter : public GameScript {
 public:
  SceneObject coins;  // set by each level that has coins
  TextLabel text;

  void OnBegin() override;
  void OnAfterFrame() override;

  static void describe(TypeBuilder<CoinCounter>& t);

 private:
  int total_ = 0;
  int shown_ = -1;  // the count the label holds; -1 before the first write
};
