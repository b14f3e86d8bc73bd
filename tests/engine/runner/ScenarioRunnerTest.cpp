#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../TestScripts.hpp"
#include "app/GameRun.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "engine/runner/ScenarioScript.hpp"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
const fs::path kRunner = fs::path(FT_TEST_DATA_DIR) / "scenes/runner";

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

RunResult play(RunOptions o) {
  Registry registry;
  registerTestScripts(registry);
  std::ostringstream out;
  std::ostringstream err;
  int status = runGame(o, registry, out, err);
  return {status, out.str(), err.str()};
}

RunOptions options(long frames) {
  RunOptions o;
  o.content = kRunner;
  o.frames = frames;
  o.script = kRunner / "play.script";
  o.dump = "-";
  return o;
}
}  // namespace

TEST(ScenarioScript, BadLinesAreRefusedWithTheLineAndWhy) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"x click A", "'x' is not a frame number"},
      {"0 click A", "'0' is not a frame number (frames count from 1)"},
      {"3 jump A", "unknown event 'jump'"},
      {"3 click", "expected: <frame> click <object path>"},
      {"3 call A Script", "expected: <frame> call <object path> <Script>.<Operation> [integer]"},
      {"3 call A S.Op x", "expected: <frame> call"},
      {"3 key Tab", "unknown key 'Tab'"},
      {"3 axis \"Mouse Z\" 1", "expected: <frame> axis"},
      {"3 drive 2 0", "expected: <frame> drive <throttle -1..1> <steer -1..1>"},
      {"3 click \"HUD/Pause", "a double quote is not closed"},
  };
  for (const Case& c : cases) {
    ScenarioScript s = parseScenario(std::string("# header\n\n") + c.line + "\n", "t.script");
    ASSERT_EQ(s.faults.size(), 1u) << c.line;
    EXPECT_THAT(s.faults[0], HasSubstr(std::string("t.script:3: ") + c.why)) << c.line;
  }
  ScenarioScript ok =
      parseScenario("5 click \"Main Menu/Play\"\n2 axis \"Mouse X\" -0.5 # look left\n", "t");
  ASSERT_TRUE(ok.faults.empty());
  ASSERT_EQ(ok.events.size(), 2u);
  EXPECT_EQ(ok.events[0].frame, 2) << "sorted by frame";
  EXPECT_EQ(ok.events[1].args[0], "Main Menu/Play");
}

TEST(ScenarioRunner, PlaysTheScriptAndDumpsTheState) {
  RunResult r = play(options(20));
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["scene"]["name"], "Arena");
  EXPECT_EQ(d["scene"]["buildIndex"], 1);
  EXPECT_EQ(d["frame"], 20);
  EXPECT_EQ(d["prefs"]["left"], 7) << "the click's later step ran after the load request";
  EXPECT_EQ(d["outcome"]["success"], true) << "three hits filled the gauge";
  EXPECT_EQ(d["outcome"]["failure"], nullptr);
  std::vector<std::string> log = d["log"];
  EXPECT_THAT(log, Contains("escape"));
  EXPECT_THAT(log, Contains("enter 1"));
  EXPECT_THAT(log,
              Contains("runner: line 4: 'Canvas/Locked' is not an active, interactable button"));
  bool adsKept = false;
  for (const auto& o : d["objects"])
    adsKept |= o["path"] == "Ads";
  EXPECT_TRUE(adsKept);
  bool gaugeFull = false;
  for (const auto& w : d["widgets"])
    gaugeFull |= w["path"] == "HUD/Gauge" && w["fill"] == 1.0;
  EXPECT_TRUE(gaugeFull);
}

TEST(ScenarioRunner, TheStateDumpAddsPosesComponentsAndScriptFields) {
  RunOptions o = options(20);
  o.dumpState = true;
  RunResult r = play(o);
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = nlohmann::json::parse(r.out);
  std::map<std::string, nlohmann::json> state;
  for (const auto& obj : d["objects"])
    state[obj["path"]] = obj["state"];
  EXPECT_EQ(state["Truck"]["position"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
  EXPECT_EQ(state["Truck"]["scripts"][0]["type"], "Bumper");
  EXPECT_EQ(state["Truck"]["scripts"][0]["fields"]["dia_success"], "HUD/Success")
      << "object fields by path";
  EXPECT_EQ(state["HUD/Gauge"]["components"]["Image"]["fillAmount"], 1.0);
  EXPECT_FALSE(state["Corner"].contains("components")) << "nothing listed that is not there";
  EXPECT_EQ(d["vehicleSettings"]["useTilt"], false);
  EXPECT_FALSE(play(options(20)).out.find("\"state\"") != std::string::npos)
      << "only when asked for";
}

TEST(ScenarioRunner, SameRunTwiceGivesTheSameDumpByteForByte) {
  RunResult a = play(options(30));
  RunResult b = play(options(30));
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
}

TEST(ScenarioRunner, FaultyContentOrScriptExitsOneListingTheFaults) {
  RunOptions o = options(5);
  o.scene = "Nowhere";
  RunResult r = play(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("no scene named 'Nowhere' in the build list"));

  fs::path bad = fs::temp_directory_path() / "ft-bad.script";
  std::ofstream(bad) << "1 click A\nnope\n";
  o = options(5);
  o.script = bad;
  r = play(o);
  fs::remove(bad);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("ft-bad.script:2: 'nope' is not a frame number"));
}

// The runner is not only reached through the command line's checks: a folder or a pipe as the
// script is refused there too, never read as no events or waited on.
TEST(ScenarioRunner, AScriptThatIsNotAFileExitsOne) {
  fs::path pipe = fs::temp_directory_path() / ("ft-pipe-" + std::to_string(::getpid()));
  ::mkfifo(pipe.c_str(), 0600);
  struct Case {
    fs::path script;
    const char* message;
  } cases[] = {{kRunner, "the script file is a folder, not a file"},
               {pipe, "the script file is a device, pipe or socket, not a file"}};
  for (const Case& c : cases) {
    RunOptions o = options(5);
    o.script = c.script;
    RunResult r = play(o);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_THAT(r.err, HasSubstr(c.script.generic_string() + ": " + c.message));
  }
  fs::remove(pipe);
}

TEST(ScenarioRunner, PresetPrefsAndTheSceneOption) {
  RunOptions o = options(3);
  o.script.reset();
  o.scene = "Arena";
  o.prefs = {{"opll", 4}};
  RunResult r = play(o);
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["scene"]["name"], "Arena");
  EXPECT_EQ(d["prefs"]["opll"], 4);
}
