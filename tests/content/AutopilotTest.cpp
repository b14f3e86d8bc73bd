#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.hpp"
#include "app/Campaign.hpp"
#include "app/GameRun.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/ScenarioRunner.hpp"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::Not;

namespace {

fs::path shipped() {
  return fs::path(FT_TEST_DATA_DIR) / "../content";
}

struct PilotRun {
  int status;
  nlohmann::json dump;
  std::string err;
};

// One level played by the autopilot through the scenario runner, dumped.
PilotRun autopilot(const fs::path& content, const std::string& scene,
                   const std::optional<fs::path>& script = std::nullopt,
                   std::vector<std::pair<std::string, int>> prefs = {}) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = content;
  o.scene = scene;
  o.frames = kAutopilotFrames;
  o.script = script;
  o.prefs = std::move(prefs);
  o.dump = "-";
  std::ostringstream out;
  std::ostringstream err;
  int status = runGame(o, registry, out, err, PlayMode::Autopilot);
  return {status, status == 0 ? nlohmann::json::parse(out.str()) : nlohmann::json(), err.str()};
}

std::vector<std::string> logOf(const PilotRun& r) {
  return r.dump["log"];
}

bool active(const PilotRun& r, const std::string& path) {
  for (const auto& o : r.dump["objects"])
    if (o["path"] == path) return o["active"];
  ADD_FAILURE() << "no object " << path;
  return false;
}

}  // namespace

// The whole campaign on one store: every level won in order, progress one up per level and
// never raised by the last.
TEST(Autopilot, CampaignWinsEveryLevelInOrder) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = shipped();
  o.frames = kAutopilotFrames;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runCampaign(o, registry, out, err), 0) << out.str() << err.str();
  std::istringstream table(out.str());
  std::string line;
  std::getline(table, line);
  EXPECT_THAT(line, ::testing::StartsWith("level"));
  int level = 0;
  while (std::getline(table, line)) {
    ++level;
    std::istringstream row(line);
    std::string name, result;
    long frames = 0;
    int opll = -1;
    row >> name >> result >> frames >> opll;
    std::string expected = (level < 10 ? "Level0" : "Level") + std::to_string(level);
    EXPECT_EQ(name, expected);
    EXPECT_EQ(result, "won") << line;
    EXPECT_LT(frames, kAutopilotFrames) << line;
    EXPECT_EQ(opll, std::min(level, 11)) << line;
  }
  EXPECT_EQ(level, 12) << out.str();
}

// A level left unfinished within its frames fails the campaign, which still plays the rest.
TEST(Autopilot, CampaignFailsUnlessEveryLevelIsWon) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = shipped();
  o.frames = 100;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runCampaign(o, registry, out, err), 1);
  EXPECT_THAT(out.str(), ::testing::HasSubstr("Level01  unfinished     100     0"));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("Level12  unfinished     100     0"));
}

// A fire level ends by the water, a rescue level by carrying the person to the drop point;
// either way the run stops in the frame the success dialog shows.
TEST(Autopilot, PlaysFireAndRescueLevelsToTheSuccessDialog) {
  struct Case {
    const char* scene;
    bool fire;
  } cases[] = {{"Level01", true}, {"Level03", false}, {"Level09", false}, {"Level12", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    PilotRun r = autopilot(shipped(), c.scene);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["outcome"]["success"], true);
    EXPECT_EQ(r.dump["outcome"]["failure"], false);
    EXPECT_LT(r.dump["frame"].get<long>(), kAutopilotFrames);
    std::vector<std::string> log = logOf(r);
    EXPECT_EQ(log.back(), "autopilot: won");
    EXPECT_THAT(log, Contains("autopilot: parked"));
    if (c.fire) {
      EXPECT_EQ(std::count(log.begin(), log.end(), "good"), 101) << "the fire is out on hit 101";
      EXPECT_THAT(log, Contains("autopilot: water on"));
    } else {
      EXPECT_THAT(log, Not(Contains("autopilot: water on")));
      EXPECT_TRUE(active(r, "OnFoot/Firefighter/Boy")) << "the person was picked up";
      EXPECT_FALSE(active(r, "PickUp"));
    }
  }
}

// With traffic on the level, two runs still give the same dump, byte for byte.
TEST(Autopilot, SameLevelSameRun) {
  PilotRun a = autopilot(shipped(), "Level08");
  PilotRun b = autopilot(shipped(), "Level08");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.dump.dump(), b.dump.dump());
}

// A failure dialog ends the run as lost, whatever phase the autopilot was in.
TEST(Autopilot, StopsAtTheFailureDialog) {
  fs::path script = fs::temp_directory_path() / "autopilot-fail.script";
  std::ofstream(script) << "300 call HUD UIScript.Dia_Failed\n";
  PilotRun r = autopilot(shipped(), "Level02", script);
  fs::remove(script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dump["outcome"]["failure"], true);
  EXPECT_EQ(logOf(r).back(), "autopilot: lost");
  EXPECT_EQ(r.dump["frame"], 300) << "the frame of the call sees the dialog and is the last";
}

// A level without a route: OK is still pressed, found by its click binding, and the level
// plays on untouched.
TEST(Autopilot, WithoutARouteOnlyPressesOk) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = fs::path(FT_TEST_DATA_DIR) / "scenes/level";
  o.scene = "Level01";
  o.frames = 120;
  o.dump = "-";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runGame(o, registry, out, err, PlayMode::Autopilot), 0) << err.str();
  PilotRun r{0, nlohmann::json::parse(out.str()), ""};
  EXPECT_THAT(logOf(r), Contains("autopilot: OK pressed"));
  EXPECT_THAT(logOf(r),
              Contains("autopilot: no object named 'Route' in this scene; nothing to drive"));
  EXPECT_EQ(r.dump["frame"], 120);
  EXPECT_EQ(r.dump["outcome"]["success"], false);
}

// The showroom's choice drives the level: only that prepared vehicle is there, with its own
// tuning, and the level is still won with it.
TEST(Autopilot, LevelIsPlayedWithTheVehicleChosenInTheShowroom) {
  for (auto [choice, vehicle] :
       std::vector<std::pair<int, std::string>>{{0, "Truck"}, {6, "Truck7"}, {10, "Truck11"}}) {
    PilotRun r = autopilot(shipped(), "Level02", std::nullopt, {{"PlayerInfo", choice}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["outcome"]["success"], true) << vehicle;
    for (const char* other : {"Truck", "Truck2", "Truck7", "Truck11"})
      EXPECT_EQ(active(r, other), other == vehicle) << "PlayerInfo " << choice << ": " << other;
  }
}
