/*
 * Runs a whole level through the headless runner instead of the fixture: a small script file
 * supplies the input, and the result is read from the JSON dump. It ties together the saved
 * progress, the cash derived from it and the reported outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameRun.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "level/LevelScripts.hpp"

namespace fs = std::filesystem;

// The test level played by the headless runner, from the objective to a result.
TEST(LevelScenario, OkThenSuccessRecordsProgressInTheDump) {
  Registry registry;
  registerLevelScripts(registry);
  fs::path script = fs::temp_directory_path() / "ft-level-win.script";
  // The stream is a temporary, so the file is closed and complete before the runner opens it.
  // Frame 600 is about ten seconds in, far from the end of the level's 150 s.
  std::ofstream(script) << "2 click HUD/Objective/OK\n600 call HUD UIScript.Dia_Success\n";
  RunOptions o;
  o.content = fs::path(FT_TEST_DATA_DIR) / "scenes/level";
  o.scene = "Level03";
  o.frames = 660;
  o.script = script;
  o.prefs = {{"opll", 1}};
  o.dump = "-";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runGame(o, registry, out, err), 0) << err.str();
  fs::remove(script);
  auto d = nlohmann::json::parse(out.str());
  EXPECT_EQ(d["scene"]["name"], "Level03");
  EXPECT_EQ(d["outcome"]["success"], true);
  EXPECT_EQ(d["outcome"]["failure"], false);
  // Progress was 1 when the level began, which gave the cash of 200 below; the success then raised
  // progress to 3 without changing that cash.
  EXPECT_EQ(d["prefs"]["opll"], 3);
  EXPECT_EQ(d["prefs"]["cashall"], 200);
  EXPECT_EQ(d["log"], nlohmann::json({"1", "1"}));
  // Starts as false, so the test also fails if the dump has no such object.
  bool objectiveHidden = false;
  for (const auto& obj : d["objects"])
    if (obj["path"] == "HUD/Objective") objectiveHidden = obj["active"] == false;
  EXPECT_TRUE(objectiveHidden);
}
