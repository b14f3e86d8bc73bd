/*
 * Checks, through the test scenes, which vehicle a level places and what the car pick screen
 * shows, saves and loads. Preferences are written to prefs_ before a scene is started, because the
 * scripts take their saved values when the scene begins. The tests then compare object visibility,
 * label text, log lines and the loader's current scene. Scene loads asked for by a button take
 * effect only with the next frame, so those tests step once between the click and the check of the
 * scene.
 */
#include "GarageFixture.hpp"
#include "garage/CarSelected.hpp"
#include "garage/CarSelection.hpp"

#include <limits>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {
std::string truck(int k) {
  return "Vehicles/Truck" + std::to_string(k);
}
}  // namespace

TEST_F(GarageTest, LevelShowsOnlyTheChosenVehicle) {
  // The scene is started again for each choice, so a vehicle hidden in one round can be shown in
  // the next: Truck3 is hidden for choice 6 and must be up for choice 3.
  for (int chosen : {6, 3, 0, 10}) {
    prefs_->write("PlayerInfo", chosen);
    start("Level01");
    for (int k = 0; k <= 10; ++k)
      EXPECT_EQ(shown(truck(k)), k == chosen) << "Truck" << k << " with " << chosen;
    EXPECT_TRUE(shown("Vehicles/Trailer")) << "entries after position 10 are not touched";
  }
}

// A damaged saved choice would leave all eleven vehicles in the level: the first stands in.
TEST_F(GarageTest, ChoiceOutsideTheShowroomPlacesTheFirstVehicleWithALine) {
  // 11 and -1 lie just past the two ends of 0..10; the other two lie far beyond them.
  for (int chosen : {11, -1, 500, std::numeric_limits<int>::min()}) {
    prefs_->write("PlayerInfo", chosen);
    log_.clear();
    start("Level01");
    for (int k = 0; k <= 10; ++k)
      EXPECT_EQ(shown(truck(k)), k == 0) << "Truck" << k << " with " << chosen;
    EXPECT_TRUE(shown("Vehicles/Trailer"));
    EXPECT_THAT(log_.lines(),
                Contains("garage: CarSelected on 'Spawn': saved PlayerInfo " +
                         std::to_string(chosen) + " is outside 0..10; placing vehicle 0"));
  }
}

TEST_F(GarageTest, ShortVehicleListLogsAndChangesNothingForAChoiceItLacks) {
  start("Level01");
  const ScriptType* type = registry_.find("CarSelected");
  ASSERT_NE(type, nullptr);
  struct Case {
    int chosen;
    bool logs;
    std::vector<bool> states;
  } cases[] = {{5, true, {true, false, true}}, {2, false, {false, false, true}}};
  for (const Case& c : cases) {
    prefs_->write("PlayerInfo", c.chosen);
    SceneObject a = world_.createObject("A");
    // B starts hidden, so an untouched list reads true, false, true. Placing any one of the three
    // would give a different pattern, such as false, false, true for choice 2.
    SceneObject b = world_.createObject("B", {}, false);
    SceneObject d = world_.createObject("D");
    // Created inactive so that Players can be filled before the script begins; setActive(true)
    // below is what makes it act on the list.
    SceneObject spawn = world_.createObject("ShortSpawn", {}, false);
    world_.addScript<CarSelected>(spawn, *type)->Players = {a, b, d};
    log_.clear();
    spawn.setActive(true);
    if (c.logs) {
      EXPECT_THAT(log_.lines(),
                  ElementsAre("garage: CarSelected on 'ShortSpawn' has no vehicle 5 (it has 3)"));
    } else {
      EXPECT_TRUE(log_.lines().empty());
    }
    EXPECT_EQ(a.activeSelf(), c.states[0]) << c.chosen;
    EXPECT_EQ(b.activeSelf(), c.states[1]) << c.chosen;
    EXPECT_EQ(d.activeSelf(), c.states[2]) << c.chosen;
  }
}

TEST_F(GarageTest, PickScreenShowsTheCarsOfItsTierAndTheCash) {
  // Car1 is up for levelscore 1 and 2, Car2 for 2 alone, and the values 0 and 3 on either side
  // show neither.
  struct Case {
    int levelscore;
    bool car1;
    bool car2;
  } cases[] = {{1, true, false}, {2, true, true}, {3, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    prefs_->write("levelscore", c.levelscore);
    prefs_->write("cashall", 1400);
    start("CharacterSelection");
    EXPECT_EQ(shown("Car1"), c.car1) << c.levelscore;
    EXPECT_EQ(shown("Car2"), c.car2) << c.levelscore;
    EXPECT_EQ(text("CashText"), "1400");
    // Both preferences change while the screen is up. If the tier were read again, Car2 would
    // appear in the rounds for 1, 3 and 0.
    prefs_->write("cashall", 200);
    prefs_->write("levelscore", 2);
    steps(1);
    EXPECT_EQ(text("CashText"), "1400") << "copied once, at the start";
    EXPECT_EQ(shown("Car2"), c.car2);
  }
}

TEST_F(GarageTest, PickScreenNeverHidesACarTheSceneShows) {
  prefs_->write("levelscore", 1);
  start("CharacterSelection");
  // With levelscore 1 the screen starts with Car2 hidden, so only this call brings it up, and two
  // frame steps must leave it so.
  at("Car2").setActive(true);
  steps(2);
  EXPECT_TRUE(shown("Car2"));
}

TEST_F(GarageTest, PickScreenButtonsLoadTheirSceneAndStillSaveTheCar) {
  struct Case {
    const char* button;
    const char* scene;
    int car;
  } cases[] = {
      {"Play2", "LevelsSelection", 2}, {"Play3", "LevelsSelection", 3}, {"Back", "MenuScene", 0}};
  for (const Case& c : cases) {
    // Reset in each round, so that the 2 and 3 expected after the play buttons can't be left over
    // from the round before.
    prefs_->write("car", 0);
    start("CharacterSelection");
    click(c.button);
    EXPECT_EQ(prefs_->read("car"), c.car) << c.button;
    EXPECT_EQ(loader_->currentName(), "CharacterSelection") << "the load waits for the frame";
    steps(1);
    EXPECT_EQ(loader_->currentName(), c.scene) << c.button;
  }
}

TEST_F(GarageTest, PickScreenBrowsePosition) {
  start("CharacterSelection");
  CarSelection& pick = script<CarSelection>("Pick");
  EXPECT_EQ(pick.a, 1);
  // Left takes one off a position above 0, turns 0 into 1 and leaves -2 alone. Right adds one even
  // below 0, so -2 becomes -1.
  struct Case {
    int from;
    bool left;
    int to;
  } cases[] = {{1, true, 0},   {0, true, 1},  {3, true, 2},
               {-2, true, -2}, {0, false, 1}, {-2, false, -1}};
  for (const Case& c : cases) {
    pick.a = c.from;
    if (c.left) {
      pick.LeftClick();
    } else {
      pick.RightClick();
    }
    EXPECT_EQ(pick.a, c.to) << (c.left ? "left" : "right") << " from " << c.from;
  }
}
