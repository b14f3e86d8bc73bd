/*
 * Checks scripted game runs at two levels. The parser is called directly to see which lines become
 * events and which become faults; whole runs go through `runGame` with captured output and are
 * judged by exit status, error text and the JSON dump. The tests show where the line is drawn:
 * problems found before play, such as a bad script line or an unknown scene, give status 1, while
 * an event whose object is missing during play is logged and the run still ends with 0.
 */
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
#include "support/TempContent.hpp"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
const fs::path kRunner = fs::path(FT_TEST_DATA_DIR) / "scenes/runner";

// `out` holds the dump and `err` the faults; a test reads `out` as JSON only after checking that
// `status` is 0.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Takes the options by value, so a caller can reuse its own. The test scripts are registered
// before the run starts, because call events are checked against the registry. Registry and
// streams are new for each run, and the text is copied out before they go.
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
  // "-" sends the dump to the output stream. The tests parse that stream as one JSON document, so
  // nothing else may be printed there.
  o.dump = "-";
  return o;
}
}  // namespace

TEST(ScenarioScript, BadLinesAreRefusedWithTheLineAndWhy) {
  // `why` is matched as part of the fault, so later rows for the same usage text are shortened.
  // The numbers sit just outside their types or ranges: twenty nines exceed 64 bits, 99999999999
  // exceeds 32, 1e39 exceeds a float and -1.0001 passes the limit of -1. The byte sequences are an
  // overlong slash (C0 AF), a surrogate (ED A0 80) and a character cut short (E2 82).
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      // Frames.
      {"x click A", "'x' is not a frame number"},
      {"0 click A", "'0' is not a frame number (frames count from 1)"},
      {"-1 click A", "'-1' is not a frame number"},
      {"+5 click A", "'+5' is not a frame number"},
      {"1.5 click A", "'1.5' is not a frame number"},
      {"1e3 click A", "'1e3' is not a frame number"},
      {"0x10 click A", "'0x10' is not a frame number"},
      {"99999999999999999999 click A", "'99999999999999999999' is not a frame number"},
      {"5", "an event name must follow the frame number"},
      {"5 # click A", "an event name must follow the frame number"},
      // Events.
      {"3 jump A", "unknown event 'jump'"},
      {"3 Click A", "unknown event 'Click'"},
      {"3 click", "expected: <frame> click <object path>"},
      {"3 click A B", "expected: <frame> click <object path>"},
      // Calls: their shape, then their script type and operation.
      {"3 call A Script", "expected: <frame> call <object path> <Script>.<Operation> [integer]"},
      {"3 call A", "expected: <frame> call"},
      {"3 call A S.Op x", "expected: <frame> call"},
      {"3 call A Counter.Add 1 2", "expected: <frame> call"},
      {"3 call A Counter.Add 1.5", "expected: <frame> call"},
      {"3 call A Counter.Add 99999999999", "expected: <frame> call"},
      {"3 call A Nope.Add", "no script type named 'Nope' is registered"},
      {"3 call A counter.Add", "no script type named 'counter' is registered"},
      {"3 call A .Add", "no script type named '' is registered"},
      {"3 call A Counter.Ad", "Counter has no operation 'Ad'; it has Add, Show, Leave"},
      {"3 call A Counter.", "Counter has no operation ''"},
      {"3 call A Counter.Show 1", "Counter.Show takes no argument"},
      // Keys and the pointer.
      {"3 key Tab", "unknown key 'Tab'"},
      {"3 key escape", "unknown key 'escape'"},
      {"3 key", "expected: <frame> key <key name>"},
      {"3 key Escape Escape", "expected: <frame> key <key name>"},
      {"3 axis \"Mouse Z\" 1", "expected: <frame> axis"},
      {"3 axis \"Mouse X\"", "expected: <frame> axis"},
      {"3 axis Mouse X 1", "expected: <frame> axis"},
      {"3 axis \"Mouse X\" inf", "expected: <frame> axis"},
      {"3 axis \"Mouse X\" nan", "expected: <frame> axis"},
      {"3 axis \"Mouse X\" 1e39", "expected: <frame> axis"},
      // Physics events.
      {"3 enter A", "expected: <frame> enter <object path> <other object path>"},
      {"3 exit A B C", "expected: <frame> exit"},
      {"3 hit", "expected: <frame> hit"},
      {"3 particle A", "expected: <frame> particle"},
      // Held input.
      {"3 drive 2 0", "expected: <frame> drive <throttle -1..1> <steer -1..1>"},
      {"3 drive 1", "expected: <frame> drive"},
      {"3 drive nan 0", "expected: <frame> drive"},
      {"3 drive 0 -1.0001", "expected: <frame> drive"},
      {"3 drive 0x1 0", "expected: <frame> drive"},
      {"3 walk 0 1 0", "expected: <frame> walk <x -1..1> <y -1..1>"},
      {"3 walk inf 0", "expected: <frame> walk"},
      // Text.
      {"3 click \"HUD/Pause", "a double quote is not closed"},
      {"3 click \xff\xfe", "the line is not valid UTF-8 text"},
      {"3 click \"A\xc0\xaf\"", "the line is not valid UTF-8 text"},
      {"3 click \xed\xa0\x80", "the line is not valid UTF-8 text"},
      {"3 click A\xe2\x82", "the line is not valid UTF-8 text"},
  };
  Registry registry;
  registerTestScripts(registry);
  for (const Case& c : cases) {
    // The tested line comes third, after a comment and a blank line, so the expected "t.script:3:"
    // also shows that skipped lines are counted.
    ScenarioScript s =
        parseScenario(std::string("# header\n\n") + c.line + "\n", "t.script", &registry);
    // Exactly one fault: a bad line must not set off further messages, nor leave a half-read event
    // behind.
    ASSERT_EQ(s.faults.size(), 1u) << c.line << ": " << ::testing::PrintToString(s.faults);
    EXPECT_THAT(s.faults[0], HasSubstr(std::string("t.script:3: ") + c.why)) << c.line;
    EXPECT_TRUE(s.events.empty()) << c.line;
  }
  // Accepted forms in one script: a leading byte-order mark, quoted paths with spaces or non-ASCII
  // letters, a trailing comment, limits of -1 and 1 included, and the largest 64-bit frame number.
  ScenarioScript ok = parseScenario(
      "\xEF\xBB\xBF"
      "5 click \"Main Menu/Play\"\n2 axis \"Mouse X\" -0.5 # look left\n"
      "9223372036854775807 drive 1 -1\n7 walk -1 1\n7 call Canvas Counter.Add 2\n"
      "7 click \"Menü/Spielen\"\n",
      "t", &registry);
  ASSERT_TRUE(ok.faults.empty()) << ::testing::PrintToString(ok.faults);
  ASSERT_EQ(ok.events.size(), 6u);
  EXPECT_EQ(ok.events[0].frame, 2) << "sorted by frame";
  EXPECT_EQ(ok.events[1].args[0], "Main Menu/Play");
  // The order is 2, 5, 7, 7, 7 and then the largest frame. Index 3 being the call shows that
  // events of one frame keep their order in the script: walk, call, click.
  EXPECT_EQ(ok.events[3].intArg, 2);
}

// Objects exist only once their scene has loaded, so an event naming one that is not there
// is a log line naming the script's file and line, and the run goes on.
TEST(ScenarioRunner, AnEventOnAnObjectThatIsNotThereIsALogLineWithFileAndLine) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"click Canvas/Nope", "no object at 'Canvas/Nope'"},
      {"click Canvas", "'Canvas' is not an active, interactable button"},
      {"call Nope Counter.Add 1", "no object at 'Nope'"},
      {"call Canvas/Plus Counter.Add 1", "object 'Canvas/Plus' has no script Counter"},
      {"enter Nope Canvas", "no object at 'Nope'"},
      {"exit Canvas Nope", "no object at 'Nope'"},
      {"hit Canvas/Nope Canvas", "no object at 'Canvas/Nope'"},
      {"particle Canvas /Nope", "no object at '/Nope'"},
  };
  TempContent scratch;
  for (const Case& c : cases) {
    scratch.write("t.script", std::string("# header\n2 ") + c.line + "\n");
    // Four frames, so the run continues past the event in frame 2 and can show that it was not
    // stopped.
    RunOptions o = options(4);
    o.script = scratch.dir() / "t.script";
    RunResult r = play(o);
    ASSERT_EQ(r.status, 0) << c.line << ": " << r.err;
    std::vector<std::string> log = nlohmann::json::parse(r.out)["log"];
    EXPECT_THAT(log, Contains("runner: " + o.script->generic_string() + ":2: " + c.why))
        << c.line << ": " << ::testing::PrintToString(log);
  }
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
  EXPECT_THAT(log, Contains("runner: " + (kRunner / "play.script").generic_string() +
                            ":4: 'Canvas/Locked' is not an active, interactable button"));
  // An object of the earlier scene must still be listed after the change to Arena.
  bool adsKept = false;
  for (const auto& o : d["objects"])
    adsKept |= o["path"] == "Ads";
  EXPECT_TRUE(adsKept);
  bool gaugeFull = false;
  // The path is tested first, so "fill" is looked up only on the gauge. On a constant JSON object,
  // looking up a key that is absent is undefined.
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
  // Indexed by path for the checks below; if two objects shared a path, the later one would
  // replace the earlier.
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
  // A second run without the option searches the raw text, so a "state" key anywhere in the dump
  // would be found, not just one under the objects.
  EXPECT_FALSE(play(options(20)).out.find("\"state\"") != std::string::npos)
      << "only when asked for";
}

TEST(ScenarioRunner, SameRunTwiceGivesTheSameDumpByteForByte) {
  // Two full runs in one process. Comparing text rather than parsed JSON also catches changes in
  // key order or number format, and anything the first run leaves behind for the second.
  RunResult a = play(options(30));
  RunResult b = play(options(30));
  // Rules out two failed runs that would agree merely because both printed nothing.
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
  // The process id keeps test programs running side by side from using the same name.
  fs::path pipe = fs::temp_directory_path() / ("ft-pipe-" + std::to_string(::getpid()));
  ::mkfifo(pipe.c_str(), 0600);
  struct Case {
    fs::path script;
    const char* message;
  } cases[] = {{kRunner, "the script file is a folder, not a file"},
               {pipe, "the script file is a device, pipe or socket, not a file"}};
  // Nothing opens the pipe for writing, so a run that simply opened it to read would hang here.
  // The refusal has to come from the kind of file, before it is opened.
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
  // With no script the run gets its starting point from the scene option alone. Arena has build
  // index 1, so finding it after three frames shows that the option was followed and not the build
  // order.
  o.script.reset();
  o.scene = "Arena";
  // The preset has to be in place when the game starts, and the dump must show it under "prefs".
  o.prefs = {{"opll", 4}};
  RunResult r = play(o);
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["scene"]["name"], "Arena");
  EXPECT_EQ(d["prefs"]["opll"], 4);
}
