/*
 * Loads the two level-picking scenes with different stored progress and checks which buttons open,
 * which level a click starts and where the back buttons lead. Progress is written to the prefs
 * under opll before the scene starts, since the buttons are checked right after the start. A level
 * request made by a click switches the scene in the following step, so the tests click, look at
 * the loading overlay, step, and then read the loader's current name.
 */
#include "MenusFixture.hpp"
#include "menus/LevelSelection.hpp"
#include "menus/LevelsScript.hpp"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {
std::string slot(int k) {
  return "Slots/Grid/Slot" + std::to_string(k);
}
std::string levelButton(int k) {
  return "Levels/Grid/Level" + std::to_string(k);
}
}  // namespace

TEST_F(MenusTest, BothScreensUnlockPositionsZeroToProgressCutAtTheEndOfTheList) {
  // opll is the last open position counted from zero, so 3 opens four buttons and -1 opens none.
  // With 11 all twelve buttons open, while the other screen stops at its ten slots; 40 gives the
  // same result as 11.
  struct Case {
    int opll;
    int slots;    // of 10
    int buttons;  // of 12
  } cases[] = {{-1, 0, 0}, {0, 1, 1}, {3, 4, 4}, {9, 10, 10}, {11, 10, 12}, {40, 10, 12}};
  for (const Case& c : cases) {
    prefs_->write("opll", c.opll);
    // The ten-slot screen runs the world again when it loads.
    world_.clock().setTimeScale(0.0f);
    start("LevelsSelection");
    EXPECT_GT(world_.clock().deltaTime(), 0.0f) << c.opll;
    EXPECT_EQ(log_.lines().back(), std::to_string(c.opll));
    for (int k = 1; k <= 10; ++k) {
      bool open = k <= c.slots;
      EXPECT_EQ(Button(at(slot(k))).interactable(), open) << c.opll << " slot " << k;
      EXPECT_EQ(shown(slot(k) + "/Lock"), !open) << c.opll << " slot " << k;
    }
    // Stopped again because the ten-slot screen has just set the clock running; only from zero can
    // the check below show that this screen does not touch the scale.
    world_.clock().setTimeScale(0.0f);
    start("Level Selection");
    EXPECT_EQ(world_.clock().timeScale(), 0.0f) << "the twelve-button screen leaves it alone";
    for (int k = 1; k <= 12; ++k)
      EXPECT_EQ(Button(at(levelButton(k))).interactable(), k <= c.buttons) << c.opll << " " << k;
    EXPECT_FALSE(shown("Levels/loading"));
  }
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("runtime:")))) << "nothing failed";
}

TEST_F(MenusTest, TenSlotScreenMarksOneSlotAndLoadsOnlyAMarkedOne) {
  start("LevelsSelection");
  auto& screen = script<LevelSelection>("Slots");
  // Collects the numbers of the slots whose marker is shown, so that one comparison checks both
  // the marked slot and that no second one is marked.
  auto markers = [&] {
    std::vector<int> on;
    for (int k = 1; k <= 10; ++k)
      if (shown(slot(k) + "/Marker")) on.push_back(k);
    return on;
  };
  click("Slots/Play");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "LevelsSelection") << "nothing marked yet";
  EXPECT_FALSE(shown("Loading"));

  // Numbers outside 1 to 10 are tried first with nothing marked, where c has to stay 0. The 11
  // further down is tried with slot 7 marked, to show that a refused number does not clear an
  // earlier choice either.
  for (int a : {11, 0, -3}) {
    screen.LoadLevel(a);
    EXPECT_EQ(screen.c, 0) << a;
    EXPECT_THAT(markers(), IsEmpty()) << a;
  }
  screen.LoadLevel(3);
  screen.LoadLevel(7);
  EXPECT_EQ(screen.c, 7);
  EXPECT_THAT(markers(), ElementsAre(7));
  screen.LoadLevel(11);
  EXPECT_EQ(screen.c, 7) << "an eleventh slot changes nothing";
  EXPECT_THAT(markers(), ElementsAre(7));

  click("Slots/Play");
  EXPECT_TRUE(shown("Loading")) << "shown while the request waits for the frame's end";
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Level07");
}

TEST_F(MenusTest, SlotButtonsMarkTheirSlotOnceUnlocked) {
  // Positions 0 and 1 are open, that is slots 1 and 2, which makes slot 3 the first locked one.
  prefs_->write("opll", 1);
  start("LevelsSelection");
  EXPECT_FALSE(world_.click(at(slot(3)))) << "locked";
  click(slot(2));
  EXPECT_EQ(script<LevelSelection>("Slots").c, 2);
  click("Slots/Play");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Level02");
}

TEST_F(MenusTest, TenSlotBackAtBuildIndexSixShowsTheVideoAdAndLoadsIndexFive) {
  goWithAds("LevelsSelection");
  ASSERT_EQ(loader_->currentBuildIndex(), 6);
  // Discards what the splash and the load have written, so that the next take() holds only the
  // lines caused by the click.
  take();
  click("Slots/Back");
  EXPECT_THAT(take(), ElementsAre("video: placementContent 9900", "video: show 9900"));
  EXPECT_EQ(AdsManager::instance->counter, 0) << "the rotation stays where it was";
  EXPECT_TRUE(shown("Loading"));
  // The test does not fix how many frames this load takes; the limit of 100 turns a load that
  // never ends into a failure instead of a hang.
  int n = 0;
  while (loader_->currentName() == "LevelsSelection") {
    steps(1);
    ASSERT_LT(++n, 100);
  }
  EXPECT_EQ(loader_->currentBuildIndex(), 5);
  EXPECT_EQ(loader_->currentName(), "MenuScene");
}

TEST_F(MenusTest, BackButtonsWithoutAnAdManagerSaySoAndStillGoBack) {
  struct Case {
    const char* scene;
    const char* button;
  } cases[] = {{"LevelsSelection", "Slots/Back"}, {"Level Selection", "Levels/Back"}};
  for (const Case& c : cases) {
    start(c.scene);
    click(c.button);
    EXPECT_EQ(log_.lines().back(), "menus: no ad manager is loaded; going back without an ad");
    steps(3);
    EXPECT_EQ(loader_->currentName(), "MenuScene") << c.scene;
  }
}

TEST_F(MenusTest, EachLevelButtonLoadsItsLevelAndEvenOnesUpToTenRecordTheTier) {
  prefs_->write("opll", 11);
  for (int level = 1; level <= 12; ++level) {
    prefs_->write("levelscore", 99);
    start("Level Selection");
    click(levelButton(level));
    EXPECT_TRUE(shown("Levels/loading")) << level;
    // Even levels up to ten store half their number: 6 stores 3, while 7 and 12 leave the 99
    // written before the click. No level stores 99 itself, so an untouched value can be told from
    // a written one.
    int expected = level % 2 == 0 && level <= 10 ? level / 2 : 99;
    EXPECT_EQ(prefs_->read("levelscore"), expected) << level;
    steps(1);
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", level);
    EXPECT_EQ(loader_->currentName(), name);
  }
}

TEST_F(MenusTest, LevelButtonWithoutItsLoadingOverlaySaysSoAndStillStartsTheLevel) {
  start("Level Selection");
  at("Levels/loading").destroy();
  // Runs a frame so that the overlay is really gone before level3() looks for it.
  steps(1);
  script<LevelsScript>("Levels").level3();
  EXPECT_EQ(log_.lines().back(),
            "menus: 'Levels' has no child named loading; starting the level without it");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Level03");
}

TEST_F(MenusTest, EscapeOnTheTwelveButtonScreenGoesBackWithoutAnAdAndBackWithOne) {
  goWithAds("Level Selection");
  take();
  input_.pressKey(Key::Escape);
  steps(1);
  input_.beginFrame();
  EXPECT_THAT(take(), IsEmpty()) << "no ad on the back key";
  steps(1);
  EXPECT_EQ(loader_->currentName(), "MenuScene");

  start("Level Selection");
  take();
  click("Levels/Back");
  EXPECT_THAT(take(), ElementsAre("video: placementContent 9900", "video: show 9900"));
  steps(1);
  EXPECT_EQ(loader_->currentName(), "MenuScene");
}
