// The equipment store.
//
// One item is on display at a time (`i`); ActiveCras puts an item up with its marker and the
// buttons its ownership calls for. The frame step keeps the balances on screen, wraps `i`
// round the ends of the list, and draws the price labels from the price it remembered at the
// previous step, so they trail a change of item by one frame; then it remembers the price of
// the item now on display and, for a free or gold-unlocked item, shows the select button.
// Cash purchases are saved under "Bought" + item and restored at the start step; gold unlocks
// are saved under "Unlocked" + item, holding the item's own index.
// An index that is still outside the items after the wrap is reported once and prices
// nothing.

#include "garage/GunSelection.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "core/LevelLoader.hpp"
#include "core/PrefsKeys.hpp"

namespace {
constexpr std::array<SceneObject GunSelection::*, 6> kMarkers = {
    &GunSelection::zero,  &GunSelection::one,  &GunSelection::two,
    &GunSelection::three, &GunSelection::four, &GunSelection::five};

// Buy buttons and ownership flags of items 1..5, at positions 0..4.
constexpr std::array<SceneObject GunSelection::*, 5> kBuys = {
    &GunSelection::buy1, &GunSelection::buy2, &GunSelection::buy3, &GunSelection::buy4,
    &GunSelection::buy5};
constexpr std::array<bool GunSelection::*, 5> kOwned = {
    &GunSelection::isGun1, &GunSelection::isGun2, &GunSelection::isGun3, &GunSelection::isGun4,
    &GunSelection::isGun5};
}  // namespace

void GunSelection::OnBegin() {
  // What was paid for in cash stays owned; item 5 may also be owned by the scene itself.
  for (int item = 1; item <= 4; ++item)
    this->*kOwned[item - 1] = prefs().read(PrefsKeys::Bought(item)) == 1;
  isGun5 = isGun5 || prefs().read(PrefsKeys::Bought(5)) == 1;
  time().setTimeScale(1.0f);
  cashDialog.setActive(false);
  noAdsDia.setActive(false);
  yesAdsDia.setActive(false);
  storeDialog.setActive(false);
  prefs().write(PrefsKeys::FirstTime, 1);
  ActiveCras(0);
  int stored = prefs().read(PrefsKeys::LockLevels);
  // The level shown is one above the stored one; a stored value below 0 or at the very top
  // of the integers is out of range, clamped with a line.
  int clamped = std::clamp(stored, 0, std::numeric_limits<int>::max() - 1);
  if (clamped != stored)
    log("garage: GunSelection on '" + object().name() + "': saved LockLevels " +
        std::to_string(stored) + " is outside 0.." +
        std::to_string(std::numeric_limits<int>::max() - 1) + "; showing level " +
        std::to_string(clamped + 1));
  int level = clamped + 1;
  lvlImageFill = static_cast<float>(level) / 10.0f;
  lvlImage.setFillAmount(lvlImageFill);
  playerLvl.setText("Lvl " + std::to_string(level));
}

void GunSelection::OnFrame() {
  gold.setText(std::to_string(prefs().read(PrefsKeys::Gold)));
  cash.setText(std::to_string(prefs().read(PrefsKeys::Cash)));
  int n = static_cast<int>(guns.size());
  if (i < 0) i = n - 1;
  if (i == n) i = 0;
  bool unlocked = prefs().read(PrefsKeys::Unlocked(i)) == i;
  if (currCarPrice != 0 && !unlocked) {
    price2.setText("Unlock At");
    price.setText(std::to_string(currCarPrice) + " Cash");
  } else {
    price.setText(" ");
    price2.setText(" ");
  }
  if (i < 0 || i >= n || i >= static_cast<int>(prices.size())) {
    if (!reportedBadIndex_) {
      reportedBadIndex_ = true;
      log("garage: GunSelection on '" + object().name() + "' has no item " + std::to_string(i) +
          " (" + std::to_string(n) + " items, " + std::to_string(prices.size()) + " prices)");
    }
    return;
  }
  reportedBadIndex_ = false;
  currCarPrice = prices[i];
  if (currCarPrice == 0 || unlocked) {
    lockBtn.setActive(false);
    selectbtn.setActive(true);
  }
}

void GunSelection::ActiveCras(int j) {
  i = j;
  auto showOnlyBuy = [this](int item) {
    for (int b = 1; b <= 5; ++b)
      (this->*kBuys[b - 1]).setActive(b == item);
  };
  if (j >= 0 && j <= 5) {
    for (int m = 0; m <= 5; ++m)
      (this->*kMarkers[m]).setActive(m == j);
    if (j == 0) {
      // Item 0 has no flag of its own: it answers to item 1's.
      if (!isGun1) {
        equip1.setActive(true);
        lockBtn.setActive(false);
      }
      showOnlyBuy(0);
    } else if (!(this->*kOwned[j - 1])) {
      equip1.setActive(false);
      lockBtn.setActive(true);
      showOnlyBuy(j);
    } else if (j == 5) {
      equip1.setActive(true);
      showOnlyBuy(0);
    }
  }
  int n = static_cast<int>(guns.size());
  int specs = static_cast<int>(gunsSpecs.size());
  int lights = static_cast<int>(gunlight.size());
  for (int k = 0; k < n; ++k) {
    bool shown = k == j;
    guns[k].setActive(shown);
    if (k < specs) gunsSpecs[k].setActive(shown);
    if (k < lights) gunlight[k].setActive(shown);
  }
  if (specs < n || lights < n) {
    log("garage: GunSelection on '" + object().name() + "' has " + std::to_string(n) +
        " items but " + std::to_string(specs) + " panels and " + std::to_string(lights) +
        " lights");
  }
}

void GunSelection::buy(int item, int32_t cost, SceneObject button, bool& owned) {
  if (prefs().read(PrefsKeys::Cash) < cost) {
    storeDialog.setActive(false);
    cashDialog.setActive(true);
    return;
  }
  prefs().write(PrefsKeys::Cash, prefs().read(PrefsKeys::Cash) - cost);
  button.setActive(false);
  equip1.setActive(true);
  lockBtn.setActive(false);
  owned = true;
  prefs().write(PrefsKeys::Bought(item), 1);
}

void GunSelection::BuyGun1() {
  buy(1, 300, buy1, isGun1);
}
void GunSelection::BuyGun2() {
  buy(2, 500, buy2, isGun2);
}
void GunSelection::BuyGun3() {
  buy(3, 700, buy3, isGun3);
}
void GunSelection::BuyGun4() {
  buy(4, 1500, buy4, isGun4);
}
void GunSelection::BuyGun5() {
  buy(5, 5000, buy5, isGun5);
}

void GunSelection::Unlock() {
  // The price is the one the last frame step took, like the labels.
  int32_t cost = currCarPrice;
  if (prefs().read(PrefsKeys::Gold) < cost) {
    HideAllGuns();
    storeDialog.setActive(true);
    return;
  }
  prefs().write(PrefsKeys::Gold, prefs().read(PrefsKeys::Gold) - cost);
  prefs().write(PrefsKeys::Unlocked(i), i);
  prefs().write(PrefsKeys::unlockedLevels, 0);
}

void GunSelection::Ok() {
  ActiveCras(i);
  storeDialog.setActive(false);
  noAdsDia.setActive(false);
  yesAdsDia.setActive(false);
  cashDialog.setActive(false);
}

void GunSelection::ShowStore() {
  HideAllGuns();
  storeDialog.setActive(true);
  cashDialog.setActive(false);
}

void GunSelection::FreeGold() {
  HideAllGuns();
}

void GunSelection::Select() {
  // The load takes effect after this step, so the rest of it still runs.
  scenes().load("CharacterSelection");
  HideAllGuns();
  prefs().write(PrefsKeys::SelectedCar, i);
}

void GunSelection::PreviousLevel() {
  HideAllGuns();
  scenes().load("Main Menu");
}

void GunSelection::LoadTheLevel(int a) {
  loadingScreenBG.setActive(true);
  fillImage.object().setActive(true);
  startRoutine(LoadLevelWithRealProgressBar(scenes(), ao, a, fillImage));
}

void GunSelection::HideAllGuns() {
  for (const SceneObject& g : guns)
    g.setActive(false);
}

void GunSelection::describe(TypeBuilder<GunSelection>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("offset", &GunSelection::offset)
      .field("guns", &GunSelection::guns, used)
      .field("gunsSpecs", &GunSelection::gunsSpecs, used)
      .field("gunlight", &GunSelection::gunlight, used)
      .field("speed", &GunSelection::speed)
      .field("i", &GunSelection::i)
      .field("prices", &GunSelection::prices, used)
      .field("unlockbtn", &GunSelection::unlockbtn)
      .field("lockBtn", &GunSelection::lockBtn, used)
      .field("buy1", &GunSelection::buy1, used)
      .field("buy2", &GunSelection::buy2, used)
      .field("buy3", &GunSelection::buy3, used)
      .field("buy4", &GunSelection::buy4, used)
      .field("buy5", &GunSelection::buy5, used)
      .field("equip1", &GunSelection::equip1, used)
      .field("equip2", &GunSelection::equip2)
      .field("equip3", &GunSelection::equip3)
      .field("equip4", &GunSelection::equip4)
      .field("equip5", &GunSelection::equip5)
      .field("zero", &GunSelection::zero, used)
      .field("one", &GunSelection::one, used)
      .field("two", &GunSelection::two, used)
      .field("three", &GunSelection::three, used)
      .field("four", &GunSelection::four, used)
      .field("five", &GunSelection::five, used)
      .field("price", &GunSelection::price, used)
      .field("price2", &GunSelection::price2, used)
      .field("gold", &GunSelection::gold, used)
      .field("cash", &GunSelection::cash, used)
      .field("playerLvl", &GunSelection::playerLvl, used)
      .field("lvlImage", &GunSelection::lvlImage, used)
      .field("selectbtn", &GunSelection::selectbtn, used)
      .field("cashDialog", &GunSelection::cashDialog, used)
      .field("storeDialog", &GunSelection::storeDialog, used)
      .field("noAdsDia", &GunSelection::noAdsDia, used)
      .field("yesAdsDia", &GunSelection::yesAdsDia, used)
      .field("loadingScreenBG", &GunSelection::loadingScreenBG, used)
      .field("fillImage", &GunSelection::fillImage, used)
      .field("isGun1", &GunSelection::isGun1)
      .field("isGun2", &GunSelection::isGun2)
      .field("isGun3", &GunSelection::isGun3)
      .field("isGun4", &GunSelection::isGun4)
      .field("isGun5", &GunSelection::isGun5);
  t.op("ActiveCras", &GunSelection::ActiveCras)
      .op("BuyGun1", &GunSelection::BuyGun1)
      .op("BuyGun2", &GunSelection::BuyGun2)
      .op("BuyGun3", &GunSelection::BuyGun3)
      .op("BuyGun4", &GunSelection::BuyGun4)
      .op("BuyGun5", &GunSelection::BuyGun5)
      .op("Unlock", &GunSelection::Unlock)
      .op("Ok", &GunSelection::Ok)
      .op("ShowStore", &GunSelection::ShowStore)
      .op("FreeGold", &GunSelection::FreeGold)
      .op("Select", &GunSelection::Select)
      .op("PreviousLevel", &GunSelection::PreviousLevel)
      .op("LoadTheLevel", &GunSelection::LoadTheLevel);
}
