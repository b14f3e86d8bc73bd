/*
 * Validates the props scenes and plays the level through the headless runner, checking the JSON
 * dump it writes at the end. It confirms from outside the fixture that the scripted events leave
 * the right objects active and the log empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PropsFixture.hpp"
#include "app/GameRun.hpp"
#include "engine/runner/ScenarioRunner.hpp"

TEST(PropsContent, EveryTestSceneLoadsWithoutFaults) {
  Registry registry;
  registerLevelScripts(registry);
  registerPropsScripts(registry);
  EXPECT_THAT(validateContent(kPropsContent, registry), ::testing::IsEmpty());
}

// The level's scripted events played by the headless runner past the cut-scene's handover.
TEST(PropsScenario, LevelAfterThirteenSecondsInTheDump) {
  Registry registry;
  registerLevelScripts(registry);
  registerPropsScripts(registry);
  RunOptions o;
  o.content = kPropsContent;
  o.scene = "Level";
  // At 60 frames a second the handover falls in frame 1 + 13 * 60 = 781, so 800 is just past it.
  o.frames = 800;
  o.dump = "-";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runGame(o, registry, out, err), 0) << err.str();
  auto d = nlohmann::json::parse(out.str());
  std::map<std::string, bool> active;
  // Copies share their original's path, so they are counted here, while active keeps only the last
  // one's state.
  std::map<std::string, int> count;
  for (const auto& obj : d["objects"]) {
    active[obj["path"]] = obj["active"];
    ++count[obj["path"]];
  }
  EXPECT_FALSE(active["CutScene"]);
  EXPECT_TRUE(active["Bus"]);
  EXPECT_TRUE(active["FollowCam"]);
  EXPECT_TRUE(active["Truck"]);
  EXPECT_FALSE(active["Heli/Wreck"]);
  EXPECT_TRUE(active["Heli/Rescue"]);
  EXPECT_FALSE(active["Hint"]);
  EXPECT_FALSE(active["Arrow"]);
  // The original and five spawned copies.
  EXPECT_EQ(count["Enemy"], 6);
  EXPECT_EQ(count["City"], 2);
  EXPECT_EQ(d["log"], nlohmann::json::array());
}
