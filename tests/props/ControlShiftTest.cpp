/*
 * Clicks the steering mode buttons and moves the sensitivity sliders, then checks the visible
 * control group, the shared vehicle settings and the saved preferences. The settings and the
 * preferences outlive a scene, so calling start again stands in for a new run of the game. In the
 * "Controls" scene a click switches without saving; in "SteeringPrefs" it also saves the choice,
 * which the next start applies.
 */
#include "PropsFixture.hpp"
#include "platform/Widgets.hpp"
#include "props/SteeringPrefs.hpp"

// With two clicks the last one wins, so a mode must also undo what the earlier one set: TiltMode
// then ButtonMode ends with both flags false.
TEST_F(PropsTest, SteeringModeButtonsSwitchTheControlGroupsAndTheSharedFlags) {
  struct Case {
    std::vector<const char*> clicks;
    bool wheel;
    bool tilt;
    const char* onlyShown;
  } cases[] = {
      {{"WheelMode"}, true, false, "SteerUI/Wheel"},
      {{"TiltMode"}, false, true, "SteerUI/TiltPad"},
      {{"ButtonMode"}, false, false, "SteerUI/Buttons"},
      {{"TiltMode", "ButtonMode"}, false, false, "SteerUI/Buttons"},
      {{"WheelMode", "TiltMode"}, false, true, "SteerUI/TiltPad"},
  };
  // Fetched once and used across every start below, since the flags belong to the world and not to
  // the loaded scene.
  VehicleSettings settings = world_.vehicleSettings();
  for (const Case& c : cases) {
    start("Controls");
    // Flags opposite to the expected outcome, so every one must be written.
    settings.setUseSteeringWheel(!c.wheel);
    settings.setUseTilt(!c.tilt);
    for (const char* button : c.clicks)
      EXPECT_TRUE(world_.click(at(std::string("SteerUI/") + button))) << button;
    std::string what = ::testing::PrintToString(c.clicks);
    EXPECT_EQ(settings.useSteeringWheel(), c.wheel) << what;
    EXPECT_EQ(settings.useTilt(), c.tilt) << what;
    for (const char* group : {"SteerUI/Wheel", "SteerUI/TiltPad", "SteerUI/Buttons"})
      EXPECT_EQ(shown(group), std::string(group) == c.onlyShown) << what << " " << group;
    EXPECT_EQ(prefs_->read("SteeringMode"), 0) << what << ": the switch itself saves nothing";
  }
}

TEST_F(PropsTest, TheLastSteeringChoiceIsSavedAndTakenUpWhenALevelBeginsAgain) {
  VehicleSettings settings = world_.vehicleSettings();
  start("SteeringPrefs");
  // Never chosen: the scene's own set-up stands.
  for (const char* group : {"SteerUI/Wheel", "SteerUI/TiltPad", "SteerUI/Buttons"})
    EXPECT_TRUE(shown(group)) << group;
  EXPECT_EQ(prefs_->read("SteeringMode"), 0);

  // Saved modes count from 1, which leaves 0 to mean that no choice was ever made.
  struct Case {
    const char* click;
    int saved;
    bool wheel;
    bool tilt;
    const char* onlyShown;
  } cases[] = {
      {"WheelMode", 1, true, false, "SteerUI/Wheel"},
      {"TiltMode", 2, false, true, "SteerUI/TiltPad"},
      {"ButtonMode", 3, false, false, "SteerUI/Buttons"},
  };
  for (const Case& c : cases) {
    click(std::string("SteerUI/") + c.click);
    EXPECT_EQ(prefs_->read("SteeringMode"), c.saved) << c.click;
    // A new run of the game: the settings start over, the saved choice does not.
    settings.setUseSteeringWheel(!c.wheel);
    settings.setUseTilt(!c.tilt);
    start("SteeringPrefs");
    EXPECT_EQ(settings.useSteeringWheel(), c.wheel) << c.click;
    EXPECT_EQ(settings.useTilt(), c.tilt) << c.click;
    for (const char* group : {"SteerUI/Wheel", "SteerUI/TiltPad", "SteerUI/Buttons"})
      EXPECT_EQ(shown(group), std::string(group) == c.onlyShown) << c.click << " " << group;
  }
}

TEST_F(PropsTest, EachSensitivityIsSavedAsItMovesAndTakesItsPlaceAgainAtTheNextStart) {
  // Finds the slider anew each time, because start replaces the scene's objects.
  auto slider = [&](const char* name) { return Slider(at(std::string("SteerUI/") + name)); };
  start("SteeringPrefs");
  steps(3);
  EXPECT_EQ(prefs_->read("WheelSensitivity"), 0) << "a slider left alone saves nothing";
  // Both ends too: the least sensitive place must not read back as never saved.
  struct Case {
    const char* slider;
    const char* key;
    float value;
  } cases[] = {
      {"WheelSensitivity", "WheelSensitivity", 0.0f},
      {"TiltSensitivity", "TiltSensitivity", 1.0f},
      {"ButtonsSensitivity", "ButtonsSensitivity", 0.25f},
  };
  // All three are moved before the restart, so sliders sharing a key would overwrite one another
  // and show up below.
  for (const Case& c : cases) {
    slider(c.slider).setValue(c.value);
    steps(1);
    // An unsaved key reads as 0, so even the place 0.0 has to be stored as something else; placeOf
    // turns the stored number back into a place.
    EXPECT_NE(prefs_->read(c.key), 0) << c.slider << " saved in the frame it moved";
  }
  start("SteeringPrefs");
  for (const Case& c : cases)
    EXPECT_NEAR(slider(c.slider).value(), c.value, 0.001f) << c.slider;
  steps(1);
  for (const Case& c : cases)
    EXPECT_NEAR(SteeringPrefs::placeOf(prefs_->read(c.key)), c.value, 0.001f)
        << c.slider << ": taking the saved place back is no move to save";
}
