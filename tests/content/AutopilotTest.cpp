#include <fmt/format.h>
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
#include "level/Objectives.hpp"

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
                   std::vector<std::pair<std::string, int>> prefs = {},
                   DriveDevice device = DriveDevice::Direct) {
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
  int status = runGame(o, registry, out, err, PlayMode::Autopilot, device);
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

// The whole campaign through the menus on one store: every level reached by its button and
// won in order within the limit the HUD set, progress one up per level and never raised by
// the last, cash by progress written at each level start, and the store showing the cash.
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
  int cash = 0;
  for (int level = 1; level <= 12; ++level) {
    ASSERT_TRUE(std::getline(table, line)) << out.str();
    std::istringstream row(line);
    std::string name, result;
    float used = -1, limit = -1;
    int opll = -1, cashall = -1, nowCash = -1, coins = -1;
    row >> name >> result >> used >> limit >> opll >> cashall >> nowCash >> coins;
    ASSERT_FALSE(row.fail()) << line;
    EXPECT_EQ(name, (level < 10 ? "Level0" : "Level") + std::to_string(level));
    EXPECT_EQ(result, "won") << line;
    EXPECT_EQ(limit, objectiveFor(level)->levelTime) << line;
    EXPECT_GT(used, 0.0f) << line;
    EXPECT_LT(used, limit) << line;
    EXPECT_EQ(opll, std::min(level, 11)) << line;
    // Written at the level's start from the progress before it; kept once that passes 10.
    EXPECT_EQ(cashall, 200 * std::min(level - 1, 10)) << line;
    EXPECT_GE(nowCash, cash) << line;
    EXPECT_EQ(nowCash % 50, 0) << line;
    EXPECT_GE(coins, 0) << line;
    cash = nowCash;
  }
  ASSERT_TRUE(std::getline(table, line));
  EXPECT_EQ(line, "store shows cash " + std::to_string(cash));
  EXPECT_FALSE(std::getline(table, line)) << line;
}

// A level left unfinished within its frames fails the campaign there: the next level stays
// locked, so the menus offer no way on.
TEST(Autopilot, CampaignStopsAtALevelNotWon) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = shipped();
  o.frames = 100;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runCampaign(o, registry, out, err), 1);
  EXPECT_THAT(out.str(), ::testing::ContainsRegex("Level01 +unfinished "));
  EXPECT_THAT(out.str(), Not(::testing::HasSubstr("Level02")));
  EXPECT_THAT(out.str(), Not(::testing::HasSubstr("store")));
  EXPECT_THAT(err.str(), ::testing::HasSubstr("campaign: Level01 was not won"));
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

// Through the player's own controls: fingers on the HUD's pedals and the steering mode's
// controls (the arrows until a mode is chosen, the wheel, the tilt), then on the stick; the
// arrow keys; a game controller's triggers and left stick. Walking through them is relative to
// the look camera on foot. Every level is won with each device alone.
namespace {

void playsEveryLevelWith(DriveDevice device, std::vector<std::pair<const char*, int>> modes) {
  struct Case {
    std::string scene;
    int steeringMode;  // saved before the start, as the player last chose; 0 never chosen
  };
  std::vector<Case> cases;
  for (int level = 1; level <= 12; ++level)
    cases.push_back({fmt::format("Level{:02d}", level), 0});
  for (auto [scene, mode] : modes)
    cases.push_back({scene, mode});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + " device " + std::to_string(static_cast<int>(device)) + " mode " +
                 std::to_string(c.steeringMode));
    PilotRun r =
        autopilot(shipped(), c.scene, std::nullopt, {{"SteeringMode", c.steeringMode}}, device);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["outcome"]["success"], true);
    std::vector<std::string> log = logOf(r);
    EXPECT_EQ(log.back(), "autopilot: won");
    EXPECT_THAT(log, Contains("autopilot: on foot"));
  }
}

}  // namespace

TEST(Autopilot, PlaysEveryLevelByTouchToTheSuccessDialog) {
  playsEveryLevelWith(DriveDevice::Touch, {{"Level02", 1}, {"Level05", 2}});
}

TEST(Autopilot, PlaysEveryLevelByKeysToTheSuccessDialog) {
  playsEveryLevelWith(DriveDevice::Keys, {});
}

TEST(Autopilot, PlaysEveryLevelByGamepadToTheSuccessDialog) {
  playsEveryLevelWith(DriveDevice::Gamepad, {});
}

// Traffic, spawners, falling debris and all: two runs of a level give the same dump, byte
// for byte, in every level.
TEST(Autopilot, SameLevelSameRun) {
  for (int level = 1; level <= 12; ++level) {
    std::string scene = fmt::format("Level{:02d}", level);
    SCOPED_TRACE(scene);
    PilotRun a = autopilot(shipped(), scene);
    PilotRun b = autopilot(shipped(), scene);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.dump["outcome"]["success"], true);
    EXPECT_EQ(a.dump.dump(), b.dump.dump());
  }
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
  for (auto [choice, vehicle] : std::vector<std::pair<int, std::string>>{
           {0, "Fleet/Truck"}, {6, "Fleet/Truck7"}, {10, "Fleet/Truck11"}}) {
    PilotRun r = autopilot(shipped(), "Level02", std::nullopt, {{"PlayerInfo", choice}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["outcome"]["success"], true) << vehicle;
    for (const char* other : {"Fleet/Truck", "Fleet/Truck2", "Fleet/Truck7", "Fleet/Truck11"})
      EXPECT_EQ(active(r, other), other == vehicle) << "PlayerInfo " << choice << ": " << other;
  }
}
