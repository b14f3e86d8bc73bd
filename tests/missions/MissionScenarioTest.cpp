/*
 * Checks the mission test content in two ways: by validating the whole folder against the
 * registered scripts, and by playing Level03 headless from a script file. The run writes its final
 * state as JSON, and the test reads the outcome, prefs, objects, log and widgets from that dump.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "MissionsFixture.hpp"
#include "app/GameRun.hpp"
#include "engine/runner/ScenarioRunner.hpp"

TEST(MissionsContent, EveryTestSceneLoadsWithoutFaults) {
  Registry registry;
  registerLevelScripts(registry);
  registerMissionsScripts(registry);
  EXPECT_THAT(validateContent(kMissionsContent, registry), ::testing::IsEmpty());
}

// The committed script plays Level03 from OK to the success dialog with injected events only:
// road, bay, dismount, fire zone, water on, 101 hits, success two seconds later.
TEST(MissionsScenario, WinScriptPlaysFromOkToSuccess) {
  Registry registry;
  registerLevelScripts(registry);
  registerMissionsScripts(registry);
  // Each call plays the level again from the beginning, so 439 and 440 frames give the states on
  // either side of the success.
  auto run = [&](long frames) {
    RunOptions o;
    o.content = kMissionsContent;
    o.scene = "Level03";
    o.frames = frames;
    o.script = kMissionsContent / "win.script";
    o.dump = "-";
    std::ostringstream out;
    std::ostringstream err;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda has
    // to return one.
    EXPECT_EQ(runGame(o, registry, out, err), 0) << err.str();
    return nlohmann::json::parse(out.str());
  };
  // The 101st hit lands in frame 320; the success call is due 120 frames later.
  EXPECT_EQ(run(439)["outcome"]["success"], false);
  auto d = run(440);
  EXPECT_EQ(d["outcome"]["success"], true);
  EXPECT_EQ(d["outcome"]["failure"], false);
  EXPECT_EQ(d["prefs"]["opll"], 3);
  std::map<std::string, bool> active;
  for (const auto& obj : d["objects"])
    active[obj["path"]] = obj["active"];
  for (const char* on : {"Firefighter", "OnFoot", "OnFoot/Water", "BusCam", "FireMarker",
                         "TrafficCar", "HUD/SuccessDialog"})
    EXPECT_TRUE(active[on]) << on;
  for (const char* off : {"Drive", "FollowCam", "Truck/Sprite", "Bay/Point", "HUD/ParkingGauge",
                          "OnFoot/Joystick", "Firefighter/fire", "FireZone", "Ladder"})
    EXPECT_FALSE(active[off]) << off;
  // Destroyed objects are missing from the dump, while hidden ones are listed as inactive; count()
  // tells the two apart without adding an entry.
  EXPECT_EQ(active.count("Coin1"), 0u) << "taken";
  EXPECT_EQ(active.count("Door"), 0u) << "destroyed when left";
  EXPECT_EQ(active.count("Coin2"), 1u);
  std::vector<std::string> lines;
  // Leaves out the line that every water hit writes, so that the order of the others can be
  // compared.
  for (const auto& l : d["log"])
    if (l != "good") lines.push_back(l);
  EXPECT_THAT(lines,
              ::testing::ElementsAre("0", "0", "a", "a", "a", "a", "alf", "a", "a", "a", "a", "a"));
  for (const auto& w : d["widgets"])
    if (w["path"] == "HUD/FireGauge") {
      EXPECT_EQ(w["fill"], 0.0);
    }
}
