/*
 * Plays the store scene by clicking its buttons or calling its operations by name, then checks the
 * saved money, the ownership flags and what is on display. Two kinds of ownership run side by
 * side: cash purchases, kept under the Bought keys and the isGun flags, and gold unlocks, kept
 * under the Unlocked keys. Choosing an item updates models, markers and buy buttons at once, while
 * the price labels and the gold side of the lock and select buttons follow in a frame step. For
 * this reason some tests look straight after a click and others step first.
 */
#include "GarageFixture.hpp"
#include "garage/GunSelection.hpp"

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Items 0 and 4 are free in gold; the others cost 100, 250, 400 and 800.
class StoreTest : public GarageTest {
 protected:
  GunSelection& store() { return script<GunSelection>("Store"); }
  void show(int item) { click("UI/Item" + std::to_string(item)); }
  // Going through another scene makes the store begin anew, so what it shows afterwards comes from
  // the saved preferences and not from the flags of the earlier visit.
  void visitAgain() {
    start("MenuScene");
    start("Store");
  }
  // Which of the six items has its model, panel and light up.
  void expectOnDisplay(int item, const std::string& why) {
    // An item outside 0..5, such as -1, matches no k and so demands that all six models, panels
    // and lights are down.
    for (int k = 0; k < 6; ++k) {
      std::string n = std::to_string(k);
      EXPECT_EQ(shown("Guns/Gun" + n), k == item) << why << ": gun " << k;
      EXPECT_EQ(shown("Panels/Panel" + n), k == item) << why << ": panel " << k;
      EXPECT_EQ(shown("Lights/Light" + n), k == item) << why << ": light " << k;
    }
  }
  // What HideAllGuns leaves: no model up; panels and lights as they were.
  void expectNoModel(const std::string& why) {
    for (int k = 0; k < 6; ++k)
      EXPECT_FALSE(shown("Guns/Gun" + std::to_string(k))) << why << ": gun " << k;
  }
  // The buttons are numbered from 1, so onlyShown 0 means that none of the five may be up.
  void expectBuyButtons(int onlyShown, const std::string& why) {
    for (int b = 1; b <= 5; ++b)
      EXPECT_EQ(shown("UI/Buy" + std::to_string(b)), b == onlyShown) << why << ": buy" << b;
  }
};

const char* const kMarkers[] = {"Zero", "One", "Two", "Three", "Four", "Five"};
}  // namespace

TEST_F(StoreTest, StartShowsItemZeroWithDialogsClosedAndTheWorldRunning) {
  // The world is stopped beforehand, so the scale of 1 expected below must have been set by the
  // store's start.
  world_.clock().setTimeScale(0.0f);
  prefs_->write("Cash", 1234);
  prefs_->write("Gold", 56);
  start("Store");
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  for (const char* dialog : {"CashDialog", "StoreDialog", "NoAds", "YesAds"})
    EXPECT_FALSE(shown(dialog)) << dialog;
  EXPECT_EQ(prefs_->read("FirstTime"), 1);
  expectOnDisplay(0, "start");
  for (int m = 0; m < 6; ++m)
    EXPECT_EQ(shown(std::string("Markers/") + kMarkers[m]), m == 0) << kMarkers[m];
  EXPECT_TRUE(shown("UI/Equip1"));
  EXPECT_FALSE(shown("UI/Lock"));
  expectBuyButtons(0, "item 0");
  EXPECT_TRUE(shown("UI/Select")) << "item 0 is free";
  EXPECT_EQ(text("UI/Cash"), "1234");
  EXPECT_EQ(text("UI/Gold"), "56");
}

TEST_F(StoreTest, PlayerLevelBarFromLockLevels) {
  // The level is LockLevels + 1 and the bar fills a tenth per level up to 1: 4 gives "Lvl 5" and
  // 0.5, while 12 gives "Lvl 13" and a full bar. 2147483646 is the largest value whose level still
  // fits an int, so 2147483647 is brought down to it, and -3 is brought up to 0. Only these two
  // cases log a line.
  struct Case {
    int lockLevels;
    float fill;
    const char* label;
    bool clamped;
  } cases[] = {{0, 0.1f, "Lvl 1", false},
               {4, 0.5f, "Lvl 5", false},
               {12, 1.0f, "Lvl 13", false},
               {2147483646, 1.0f, "Lvl 2147483647", false},
               {2147483647, 1.0f, "Lvl 2147483647", true},
               {-3, 0.1f, "Lvl 1", true}};
  for (const Case& c : cases) {
    prefs_->write("LockLevels", c.lockLevels);
    log_.clear();
    start("Store");
    EXPECT_FLOAT_EQ(Image(at("UI/LvlBar")).fillAmount(), c.fill) << c.lockLevels;
    EXPECT_EQ(text("UI/PlayerLvl"), c.label);
    bool logged = std::any_of(log_.lines().begin(), log_.lines().end(), [&](const std::string& l) {
      return l.find("saved LockLevels " + std::to_string(c.lockLevels) +
                    " is outside 0..2147483646") != std::string::npos;
    });
    EXPECT_EQ(logged, c.clamped) << c.lockLevels;
  }
}

TEST_F(StoreTest, CashPurchaseNeedsTheWholePrice) {
  struct Case {
    int cash;
    bool bought;
  } cases[] = {{300, true}, {299, false}};
  for (const Case& c : cases) {
    prefs_->write("Cash", c.cash);
    // The first case saves a purchase, so ownership is cleared before the next one; otherwise item
    // 1 would already be owned when the store starts.
    prefs_->write("Bought1", 0);
    start("Store");
    show(1);
    EXPECT_TRUE(shown("UI/Buy1"));
    EXPECT_TRUE(shown("UI/Lock"));
    // Opened by hand to tell the outcomes apart: a purchase leaves this dialog open, a refusal
    // closes it and opens CashDialog instead.
    at("StoreDialog").setActive(true);
    click("UI/Buy1");
    EXPECT_EQ(store().isGun1, c.bought) << c.cash;
    EXPECT_EQ(prefs_->read("Cash"), c.bought ? 0 : c.cash) << c.cash;
    EXPECT_EQ(prefs_->read("Bought1"), c.bought ? 1 : 0) << c.cash;
    EXPECT_EQ(shown("UI/Buy1"), !c.bought);
    EXPECT_EQ(shown("UI/Equip1"), c.bought);
    EXPECT_EQ(shown("UI/Lock"), !c.bought);
    EXPECT_EQ(shown("CashDialog"), !c.bought);
    EXPECT_EQ(shown("StoreDialog"), c.bought) << "a refusal closes the store dialog";
  }
}

TEST_F(StoreTest, EachBuyChargesItsPriceEvenForAnOwnedItem) {
  struct Case {
    const char* op;
    int price;
  } cases[] = {
      {"BuyGun1", 300}, {"BuyGun2", 500}, {"BuyGun3", 700}, {"BuyGun4", 1500}, {"BuyGun5", 5000}};
  for (const Case& c : cases) {
    // Cash for exactly two purchases. For BuyGun1 it goes 600, 300, 0, so the second call charges
    // although the item is owned by then, and the third finds nothing left to pay with.
    prefs_->write("Cash", 2 * c.price);
    start("Store");
    std::string op = std::string("GunSelection.") + c.op;
    call("Store", op);
    call("Store", op);
    EXPECT_EQ(prefs_->read("Cash"), 0) << c.op << " twice";
    EXPECT_FALSE(shown("CashDialog")) << c.op;
    call("Store", op);
    EXPECT_EQ(prefs_->read("Cash"), 0);
    EXPECT_TRUE(shown("CashDialog")) << c.op << " a third time is refused";
  }
}

TEST_F(StoreTest, PurchasesAreStillOwnedOnTheNextVisit) {
  // Exactly the prices of items 2 and 5, 500 + 5000, so a balance of 0 shows that both were
  // charged in full.
  prefs_->write("Cash", 5500);
  start("Store");
  show(2);
  click("UI/Buy2");
  // Called by name because item 2 is still on display, where only its own buy button is up.
  call("Store", "GunSelection.BuyGun5");
  ASSERT_EQ(prefs_->read("Cash"), 0);
  visitAgain();
  EXPECT_FALSE(store().isGun1);
  EXPECT_TRUE(store().isGun2);
  EXPECT_FALSE(store().isGun3);
  EXPECT_TRUE(store().isGun5);
  show(2);
  expectBuyButtons(0, "owned item 2");
  EXPECT_TRUE(shown("UI/Equip1"));
  EXPECT_FALSE(shown("UI/Lock"));
  show(3);
  expectBuyButtons(3, "item 3 not owned");
  EXPECT_TRUE(shown("UI/Lock"));
  EXPECT_FALSE(shown("UI/Equip1"));
  show(5);
  expectBuyButtons(0, "owned item 5");
  EXPECT_TRUE(shown("UI/Equip1"));
  EXPECT_EQ(prefs_->read("Cash"), 0) << "nothing charged again";
}

TEST_F(StoreTest, EachCashPurchaseAloneIsRestoredAtTheStart) {
  for (int bought = 1; bought <= 5; ++bought) {
    // All five keys are written in every round, so the purchase of the round before is taken back.
    // With a single key set, a flag restored from a neighbour's key would show up.
    for (int item = 1; item <= 5; ++item)
      prefs_->write("Bought" + std::to_string(item), item == bought ? 1 : 0);
    start("Store");
    const bool owned[] = {store().isGun1, store().isGun2, store().isGun3, store().isGun4,
                          store().isGun5};
    for (int item = 1; item <= 5; ++item)
      EXPECT_EQ(owned[item - 1], item == bought) << "Bought" << bought << ", item " << item;
  }
}

// No frame step runs between the steps of this test. A frame step hides the lock for item 0, which
// is free in gold, and would blur what the choice of an item does by itself.
TEST_F(StoreTest, ItemOnDisplayDecidesMarkersAndButtons) {
  start("Store");
  // Item 0 answers to item 1's flag: owned, it leaves the equip and lock markers alone.
  store().isGun1 = true;
  at("UI/Equip1").setActive(false);
  at("UI/Lock").setActive(true);
  // A button that belongs to another item, left on to see whether choosing item 0 clears it.
  at("UI/Buy3").setActive(true);
  show(0);
  EXPECT_FALSE(shown("UI/Equip1"));
  EXPECT_TRUE(shown("UI/Lock"));
  expectBuyButtons(0, "item 0, flag set");

  // Not owned, item 5 brings up its own buy button, but the equip and lock markers keep the states
  // set by hand above.
  show(5);
  EXPECT_FALSE(shown("UI/Equip1"));
  EXPECT_TRUE(shown("UI/Lock"));
  expectBuyButtons(5, "item 5, flag clear");
  for (int m = 0; m < 6; ++m)
    EXPECT_EQ(shown(std::string("Markers/") + kMarkers[m]), m == 5) << kMarkers[m];
  expectOnDisplay(5, "item 5");

  // Once owned, item 5 turns the equip marker on and clears the buy buttons. The lock is put down
  // first to show that the choice doesn't raise it again.
  store().isGun5 = true;
  at("UI/Lock").setActive(false);
  show(5);
  EXPECT_TRUE(shown("UI/Equip1"));
  EXPECT_FALSE(shown("UI/Lock")) << "unchanged";
  expectBuyButtons(0, "item 5, flag set");

  store().isGun3 = true;
  // Items 1 to 4 differ here from 0 and 5: when owned, they don't clear the buy buttons, so this
  // one stays up.
  at("UI/Buy2").setActive(true);
  show(3);
  EXPECT_TRUE(shown("UI/Buy2")) << "an owned item 1..4 leaves every button as it was";
  EXPECT_TRUE(shown("UI/Equip1"));
  EXPECT_TRUE(shown("Markers/Three"));
}

TEST_F(StoreTest, ItemWithoutAMarkerOnlyMovesTheIndexAndHidesTheModels) {
  start("Store");
  log_.clear();
  // Reaches an index that no button of the scene offers. The models, panels and lights go down,
  // while the marker and the equip button of item 0 stay.
  call("Store", "GunSelection.ActiveCras", 7);
  EXPECT_EQ(store().i, 7);
  expectOnDisplay(-1, "item 7");
  EXPECT_TRUE(shown("Markers/Zero"));
  EXPECT_TRUE(shown("UI/Equip1"));
  // Item 7 stays current for three frame steps, yet the log may hold just one line for it.
  steps(3);
  EXPECT_EQ(store().i, 7) << "only -1 and the count wrap";
  EXPECT_THAT(log_.lines(),
              ElementsAre("garage: GunSelection on 'Store' has no item 7 (6 items, 6 prices)"));
  show(2);
  // Two frame steps, because the price label follows the item one frame late.
  steps(2);
  EXPECT_EQ(text("UI/Price"), "250 Cash") << "a valid item prices again";
}

TEST_F(StoreTest, IndexWrapsAtBothEnds) {
  // -1 and 6 are the positions one step past either end of the six items. The frame step moves
  // them to the opposite end, silently, and leaves 3 alone.
  start("Store");
  struct Case {
    int from;
    int to;
  } cases[] = {{-1, 5}, {6, 0}, {3, 3}};
  for (const Case& c : cases) {
    store().i = c.from;
    steps(1);
    EXPECT_EQ(store().i, c.to) << c.from;
  }
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(StoreTest, PriceLabelsTrailTheItemByOneFrame) {
  // An item counts as unlocked when its key holds its own number, so 5 under Unlocked5 opens item
  // 5.
  prefs_->write("Unlocked5", 5);
  start("Store");
  // One row is one frame step. Item 2 is chosen in the second row, but its "250 Cash" appears in
  // the third; free item 4 likewise still shows the old price for a frame. The unlocked item 5 is
  // the exception: its labels are blank in the very frame after the choice.
  struct Step {
    int show;  // -1: no change of item before the frame
    const char* price2;
    const char* price;
  } steps_[] = {
      {-1, " ", " "}, {2, " ", " "}, {-1, "Unlock At", "250 Cash"}, {4, "Unlock At", "250 Cash"},
      {-1, " ", " "}, {3, " ", " "}, {-1, "Unlock At", "400 Cash"}, {5, " ", " "},
      {-1, " ", " "}};
  int frame = 0;
  for (const Step& s : steps_) {
    if (s.show >= 0) show(s.show);
    steps(1);
    EXPECT_EQ(text("UI/Price2"), s.price2) << "frame " << frame;
    EXPECT_EQ(text("UI/Price"), s.price) << "frame " << frame;
    ++frame;
  }
}

TEST_F(StoreTest, FreeOrUnlockedItemShowsSelectAndHidesTheLock) {
  prefs_->write("Unlocked5", 5);
  start("Store");
  struct Case {
    int item;
    bool open;
  } cases[] = {{4, true}, {5, true}, {2, false}, {0, true}};
  for (const Case& c : cases) {
    show(c.item);
    // Both buttons are set to the locked look first. An open item must therefore change both of
    // them in one frame step, and a locked one must leave both as they are.
    at("UI/Select").setActive(false);
    at("UI/Lock").setActive(true);
    steps(1);
    EXPECT_EQ(shown("UI/Select"), c.open) << c.item;
    EXPECT_EQ(shown("UI/Lock"), !c.open) << c.item;
  }
}

TEST_F(StoreTest, GoldUnlockIsSavedAndSeenOnTheNextVisit) {
  // Just the gold price of item 3. The 7 below is there to show that an unlock resets
  // unlockedLevels to 0.
  prefs_->write("Gold", 400);
  prefs_->write("unlockedLevels", 7);
  start("Store");
  show(3);
  steps(1);
  click("UI/Unlock");
  EXPECT_EQ(prefs_->read("Gold"), 0) << "gold equal to the price is enough";
  EXPECT_EQ(prefs_->read("Unlocked3"), 3);
  EXPECT_EQ(prefs_->read("unlockedLevels"), 0);

  visitAgain();
  // Cash and gold ownership meet here: the choice itself puts the lock up, as item 3 was never
  // bought in cash, and the next frame step takes it down because it is unlocked in gold.
  show(3);
  EXPECT_TRUE(shown("UI/Lock")) << "not owned in cash";
  at("UI/Select").setActive(false);
  steps(1);
  EXPECT_FALSE(shown("UI/Lock"));
  EXPECT_TRUE(shown("UI/Select"));
  // Item 2 is the counterpart: the same steps must not open an item whose own key was never
  // written.
  show(2);
  at("UI/Select").setActive(false);
  steps(1);
  EXPECT_TRUE(shown("UI/Lock")) << "item 2 is still locked";
  EXPECT_FALSE(shown("UI/Select"));
}

TEST_F(StoreTest, GoldShortOpensTheStoreDialogAndChargesNothing) {
  // One short of item 3's price of 400.
  prefs_->write("Gold", 399);
  start("Store");
  show(3);
  steps(1);
  click("UI/Unlock");
  EXPECT_EQ(prefs_->read("Gold"), 399);
  EXPECT_EQ(prefs_->read("Unlocked3"), 0);
  EXPECT_TRUE(shown("StoreDialog"));
  expectNoModel("refused unlock");
  // Ok brings back the item that was on display before the refusal, so the index must survive
  // while the models are hidden.
  click("StoreDialog/Ok");
  EXPECT_FALSE(shown("StoreDialog"));
  expectOnDisplay(3, "after Ok");
}

TEST_F(StoreTest, DialogButtons) {
  start("Store");
  show(2);
  at("CashDialog").setActive(true);
  click("UI/ShowStore");
  expectNoModel("ShowStore");
  EXPECT_TRUE(shown("StoreDialog"));
  EXPECT_FALSE(shown("CashDialog"));
  // All the dialogs are raised together, StoreDialog being open already, so that one Ok has to
  // close the four of them.
  for (const char* dialog : {"CashDialog", "NoAds", "YesAds"})
    at(dialog).setActive(true);
  click("StoreDialog/Ok");
  expectOnDisplay(2, "Ok");
  for (const char* dialog : {"CashDialog", "StoreDialog", "NoAds", "YesAds"})
    EXPECT_FALSE(shown(dialog)) << dialog;
  call("Store", "GunSelection.FreeGold");
  expectNoModel("FreeGold");
}

TEST_F(StoreTest, SelectAndBackLeaveTheStore) {
  // A value that no item has, so the 4 found later must have been written by Select.
  prefs_->write("SelectedCar", -1);
  start("Store");
  show(4);
  steps(1);
  click("UI/Select");
  expectNoModel("Select");
  EXPECT_EQ(prefs_->read("SelectedCar"), 4) << "saved after the load request";
  steps(1);
  EXPECT_EQ(loader_->currentName(), "CharacterSelection");

  start("Store");
  click("UI/Back");
  expectNoModel("PreviousLevel");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Main Menu");
}

TEST_F(StoreTest, LoadTheLevelShowsTheLoadingScreenAndLoadsTheBuildIndex) {
  start("Store");
  // Taken before the click so that the fill can be read right after it, before any frame step.
  Image bar(at("Loading/Fill"));
  click("UI/Play");
  EXPECT_TRUE(shown("Loading"));
  EXPECT_TRUE(shown("Loading/Fill"));
  EXPECT_EQ(bar.fillAmount(), 0.0f) << "the first step runs at once";
  // Loading takes several frame steps; the limit of 10 turns a load that never ends into a failed
  // check instead of an endless loop.
  for (int frame = 0; frame < 10 && loader_->currentName() != "Level01"; ++frame)
    steps(1);
  EXPECT_EQ(loader_->currentName(), "Level01");
  EXPECT_EQ(loader_->currentBuildIndex(), 1);
}
