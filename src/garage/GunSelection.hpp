#pragma once

#include <cstdint>
#include <vector>

#include "platform/GameScript.hpp"
#include "platform/Scenes.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The equipment store: six items on display one at a time, bought with cash at fixed prices
// or unlocked with gold at their scene prices, and the select step to the pick screen.
class GunSelection : public GameScript {
 public:
  Vec3 offset;
  std::vector<SceneObject> guns;
  std::vector<SceneObject> gunsSpecs;
  std::vector<SceneObject> gunlight;
  float speed = 2.5f;
  int32_t i = 0;
  // Gold price of each item; 0 means free.
  std::vector<int32_t> prices;
  SceneObject unlockbtn;
  SceneObject lockBtn;
  SceneObject buy1;
  SceneObject buy2;
  SceneObject buy3;
  SceneObject buy4;
  SceneObject buy5;
  SceneObject equip1;
  SceneObject equip2;
  SceneObject equip3;
  SceneObject equip4;
  SceneObject equip5;
  SceneObject zero;
  SceneObject one;
  SceneObject two;
  SceneObject three;
  SceneObject four;
  SceneObject five;
  TextLabel price;
  TextLabel price2;
  TextLabel gold;
  TextLabel cash;
  TextLabel playerLvl;
  Image lvlImage;
  SceneObject selectbtn;
  SceneObject cashDialog;
  SceneObject storeDialog;
  SceneObject noAdsDia;
  SceneObject yesAdsDia;
  SceneObject loadingScreenBG;
  Image fillImage;
  // Items 1..5 owned through a cash purchase.
  bool isGun1 = false;
  bool isGun2 = false;
  bool isGun3 = false;
  bool isGun4 = false;
  bool isGun5 = false;

  void OnBegin() override;
  void OnFrame() override;

  void ActiveCras(int j);
  void BuyGun1();
  void BuyGun2();
  void BuyGun3();
  void BuyGun4();
  void BuyGun5();
  void Unlock();
  void Ok();
  void ShowStore();
  void FreeGold();
  void Select();
  void PreviousLevel();
  void LoadTheLevel(int a);

  static void describe(TypeBuilder<GunSelection>& t);

 private:
  void HideAllGuns();
  // The cash purchase of `item` (1..5): its price, its buy button and its flag.
  void buy(int item, int32_t cost, SceneObject button, bool& owned);

  int32_t currCarPrice = 0;
  float lvlImageFill = 0.0f;
  LoadHandle ao;
  // Set while an index without a price has been reported, so a stuck index logs once.
  bool reportedBadIndex_ = false;
};
