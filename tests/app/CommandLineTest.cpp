// The game binary run as a player would, each bad command line or file refused with its exit
// code and one clear line.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempContent.hpp"

extern char** environ;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const fs::path kContent = fs::path(FT_SOURCE_DIR) / "content";

// Mesa's software OpenGL keeps a few of its context's allocations to the end of the process;
// under the sanitizer build they would read as the game's leaks.
constexpr const char* kMesaKeepsItsContext = "ASAN_OPTIONS=detect_leaks=0";
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                             kMesaKeepsItsContext};

struct GameRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game (or `binary`) with `args` and the environment changed by `env` ("NAME=value"
// sets, "NAME" removes), started through `launcher` when given (a program taking the game and
// its arguments after its own); standard input is empty.
GameRun play(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::vector<std::string>& launcher = {},
             const std::string& binary = FT_GAME_BINARY) {
  TempContent scratch;
  fs::path out = scratch.dir() / "out.txt";
  fs::path err = scratch.dir() / "err.txt";
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    bool changed = false;
    for (const std::string& c : env)
      changed = changed || v.rfind(c.substr(0, c.find('=')) + "=", 0) == 0;
    if (!changed) vars.push_back(v);
  }
  for (const std::string& c : env)
    if (c.find('=') != std::string::npos) vars.push_back(c);
  std::vector<std::string> all = launcher;
  all.push_back(binary);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : vars)
    envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  GameRun r;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

struct BadLine {
  std::vector<std::string> args;
  int status;
  const char* message;
};

}  // namespace

TEST(CommandLine, EveryErrorExitsTwoWithOneLine) {
  TempContent files;
  files.write("plain.script", "1 key Escape\n");
  ::mkfifo((files.dir() / "pipe").c_str(), 0600);
  const std::string c = kContent.generic_string();
  const BadLine cases[] = {
      {{"--frobnicate"}, 2, "The following argument was not expected: --frobnicate"},
      {{"--headless", "--frames", "99999999999999999999999"}, 2, "--frames"},
      {{"--headless", "--frames", "1000000001"}, 2, "not in range 1 to 1000000000"},
      {{"--headless", "--frames", "0"}, 2, "not in range 1 to 1000000000"},
      {{"--headless", "--fps", "x"}, 2, "--fps"},
      {{"--graphics", "sharp"}, 2, "--graphics: sharp not in {auto,full,fast}"},
      {{"--headless", "--scene", ""}, 2, "--scene: an empty value is not allowed"},
      {{"--headless", "--dump", ""}, 2, "--dump: an empty value is not allowed"},
      {{"--headless", "--data-dir", ""}, 2, "--data-dir: an empty value is not allowed"},
      {{"--headless", "--content", ""}, 2, "--content: an empty value is not allowed"},
      {{"--headless", "--script", files.dir().generic_string()}, 2, "is not a file"},
      {{"--headless", "--script", (files.dir() / "pipe").generic_string()}, 2, "is not a file"},
      {{"--headless", "--script", (files.dir() / "none").generic_string()}, 2, "is not a file"},
      {{"--headless", "--prefs", "opll"}, 2, "--prefs takes KEY=INTEGER, not 'opll'"},
      {{"--campaign"}, 2, "--campaign needs --headless"},
      {{"--autopilot", "--autopilot-input", "touch"}, 2, "--autopilot-input needs --headless"},
      {{"--headless", "--autopilot", "--autopilot-input", "mouse"}, 2, "--autopilot-input"},
      {{"--headless", "--autopilot-input", "keys"}, 2, "--autopilot-input requires --autopilot"},
      {{"--headless", "--content", c, "--scene", "Nowhere"},
       1,
       "no scene named 'Nowhere' in the build list"},
  };
  for (const BadLine& b : cases) {
    std::vector<std::string> args = b.args;
    if (std::find(args.begin(), args.end(), "--content") == args.end())
      args.insert(args.begin(), {"--content", c});
    GameRun r = play(args);
    std::string shown = ::testing::PrintToString(b.args);
    EXPECT_EQ(r.status, b.status) << shown << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(b.message)) << shown;
  }
}

// The headless build is the same game: the same dump, the same lines, and no window.
TEST(CommandLine, TheHeadlessBuildPlaysAsTheGameDoesAndOpensNoWindow) {
  const std::string c = kContent.generic_string();
  const std::vector<std::string> args = {"--headless", "--memory-prefs", "--content", c,  "--scene",
                                         "Level01",    "--autopilot",    "--dump",    "-"};
  GameRun game = play(args);
  GameRun headless = play(args, {}, {}, FT_HEADLESS_BINARY);
  EXPECT_EQ(game.status, 0) << game.err;
  EXPECT_EQ(headless.status, game.status);
  EXPECT_THAT(game.out, HasSubstr("\"success\": true"));
  EXPECT_EQ(headless.out, game.out);
  EXPECT_EQ(headless.err, game.err);
  GameRun window = play({"--memory-prefs", "--content", c}, {}, {}, FT_HEADLESS_BINARY);
  EXPECT_EQ(window.status, 2);
  EXPECT_THAT(window.err, HasSubstr("give --headless"));
}

// The autopilot plays through the controls a player would use when told to: each wins, and
// each its own way (keys and pedals in presses, a stick outside its dead zone), unlike direct.
TEST(CommandLine, TheAutopilotPlaysThroughTheInputItIsGiven) {
  const std::string c = kContent.generic_string();
  auto run = [&](const char* device) {
    return play({"--headless", "--memory-prefs", "--content", c, "--scene", "Level03",
                 "--autopilot", "--autopilot-input", device, "--dump", "-"});
  };
  GameRun direct = run("direct");
  ASSERT_EQ(direct.status, 0) << direct.err;
  for (const char* device : {"touch", "keys", "gamepad"}) {
    GameRun r = run(device);
    EXPECT_EQ(r.status, 0) << device << ": " << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"success\": true")) << device;
    EXPECT_NE(r.out, direct.out) << device;
  }
}

TEST(CommandLine, HelpExitsZero) {
  GameRun r = play({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("--headless"));
}

// Without a display SDL would draw unseen into memory for ever; only "offscreen" asks for that.
TEST(CommandLine, AWindowWithoutADisplayNamesHeadless) {
  const std::string c = kContent.generic_string();
  for (const char* driver : {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=nosuchdriver"}) {
    GameRun r = play({"--content", c, "--frames", "2"},
                     {driver, "SDL_AUDIODRIVER=dummy", "DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.status, 2) << driver << ": " << r.err;
    EXPECT_EQ(r.err,
              "firetruck: no display to open a window on; play without one with --headless\n")
        << driver;
  }
  GameRun ok = play({"--content", c, "--frames", "2", "--memory-prefs"}, kOffscreen);
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(CommandLine, AMissingAudioDeviceIsOneQuietLine) {
  GameRun r =
      play({"--content", kContent.generic_string(), "--frames", "2", "--memory-prefs"},
           {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=nosuchdriver", kMesaKeepsItsContext});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "audio: no audio device; sound stays off\n");
}

// A full disk takes the write without complaint and fails at the flush.
TEST(CommandLine, AScreenshotThatCannotBeWrittenFails) {
  GameRun r = play({"--content", kContent.generic_string(), "--frames", "2", "--memory-prefs",
                    "--screenshot", "/dev/full"},
                   kOffscreen);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("/dev/full: the screenshot cannot be written"));
}

// A disk that fills up part way: the file size limit stops the write after a few blocks, as
// a full disk would; the partial picture is removed.
TEST(CommandLine, AScreenshotCutShortLeavesNoFile) {
  TempContent dir;
  fs::path shot = dir.dir() / "shot.png";
  GameRun r =
      play({"--content", kContent.generic_string(), "--frames", "2", "--memory-prefs",
            "--screenshot", shot.generic_string()},
           kOffscreen, {"/bin/bash", "-c", "ulimit -f 4; trap '' XFSZ; exec \"$0\" \"$@\""});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("shot.png: the screenshot cannot be written"));
  EXPECT_FALSE(fs::exists(shot));
}

// In a window the autopilot plays as it does headless; a screenshot run draws only its last
// second, so a whole level is shot in seconds, and the picture is of the level's end.
TEST(CommandLine, TheAutopilotPlaysInAWindowToTheScreenshot) {
  TempContent dir;
  fs::path shot = dir.dir() / "won.png";
  GameRun r =
      play({"--content", kContent.generic_string(), "--memory-prefs", "--scene", "Level03",
            "--autopilot", "--frames", "2500", "--log", "--screenshot", shot.generic_string()},
           kOffscreen);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("autopilot: won"));
  EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST(CommandLine, ValidateReadsTheSettingsAndTheBuildList) {
  TempContent content;
  fs::copy(kContent, content.dir(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  GameRun good = play({"--validate", content.dir().generic_string()});
  EXPECT_EQ(good.status, 0) << good.err;
  content.write("settings.json", R"({"ads": {"simulator": {"banner": {"frames": 1e20}}}})");
  GameRun bad = play({"--validate", content.dir().generic_string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.err, HasSubstr("settings.json: /ads/simulator/banner/frames: \"frames\" must be "
                                 "a whole number from 0 to 36000"));
  content.write("settings.json", "{}");
  content.write("scenes.json", R"({"scenes": []})");
  GameRun empty = play({"--validate", content.dir().generic_string()});
  EXPECT_EQ(empty.status, 1);
  EXPECT_THAT(empty.err, HasSubstr("scenes.json: /scenes: the build list is empty"));
}

TEST(CommandLine, TextThatIsNotUtf8IsDumpedWithReplacements) {
  GameRun r = play({"--content", kContent.generic_string(), "--headless", "--memory-prefs",
                    "--frames", "2", "--prefs", "bad\xff\xfekey=3", "--dump", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"bad\xEF\xBF\xBD\xEF\xBF\xBDkey\": 3"));
}
