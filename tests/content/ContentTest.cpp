/*
 * Checks the shipped content twice: at rest, by validating it and loading its build list, and in
 * play, by running a scripted session and reading the scene, prefs, widgets and ads from its JSON
 * dump. Each test fills its own registry before the content is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameRun.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "engine/scene/SceneFile.hpp"

namespace fs = std::filesystem;

// The shipped content: every scene of the build list compiles, and the levels sit at the
// build indices the game relies on.
TEST(Content, EverySceneOfTheBuildListLoadsWithoutFaults) {
  Registry registry;
  registerGameScripts(registry);
  fs::path content = fs::path(FT_TEST_DATA_DIR) / "../content";
  EXPECT_THAT(validateContent(content, registry), ::testing::IsEmpty());
  BuildList list = loadBuildList(content, registry);
  // The loop below indexes up to 12, so a shorter list must end the test here rather than be read
  // past its end.
  ASSERT_GE(list.scenes.size(), 13u);
  for (int i = 1; i <= 12; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", i);
    EXPECT_EQ(list.scenes[static_cast<size_t>(i)].name, name);
  }
}

// A player's first minutes on the shipped content, through the scenario runner.
TEST(Content, FromTheSplashThroughLevelOneBackToTheLevelList) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = fs::path(FT_TEST_DATA_DIR) / "../content";
  o.frames = 620;
  o.script = fs::path(FT_TEST_DATA_DIR) / "../examples/campaign-start.script";
  // The dump goes to the out stream, which is parsed below once the run has returned 0.
  o.dump = "-";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runGame(o, registry, out, err), 0) << err.str();
  auto d = nlohmann::json::parse(out.str());
  EXPECT_EQ(d["scene"]["name"], "LevelsSelection");
  EXPECT_EQ(d["prefs"]["opll"], 1);
  EXPECT_EQ(d["prefs"]["POLICY"], 1);
  // Starts false, so a missing Slot2 fails the test just as a locked one does.
  bool secondOpen = false;
  for (const auto& w : d["widgets"])
    if (w["path"] == "Canvas/Grid/Slot2") secondOpen = w["interactable"] == true;
  EXPECT_TRUE(secondOpen) << "finishing level 1 opens level 2";
  std::vector<std::string> ads = d["ads"];
  EXPECT_THAT(ads, ::testing::Contains(::testing::HasSubstr("interstitial#2: show")))
      << "the Next button showed the first ad of the rotation";
}
