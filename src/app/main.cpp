/*
 * Reads the command line and takes one of four ways: check the content, play the campaign, play
 * one headless run, or open the window. Parsing only fills local variables; combinations that the
 * option rules cannot express are refused afterwards, and what remains is copied into the run
 * options. The script registry is filled before any of the four ways starts, since all of them use
 * it. A refused command line exits with 2, while content faults and a headless run that throws a
 * runtime error exit with 1.
 */
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Autopilot.hpp"
#include "app/Campaign.hpp"
#include "app/GameRun.hpp"
#include "app/Registration.hpp"
#include "engine/prefs/DataDir.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/scene/SceneFile.hpp"

// firetruck-headless is this program without the window: it starts without mapping the
// window, audio and display libraries, which a headless run never uses.
#ifndef FT_HEADLESS_ONLY
#include "app/DesktopCheck.hpp"
#include "engine/window/WindowedGame.hpp"
#endif

namespace {

// More frames than any run needs (over six months of play at 60 a second), and well inside
// the frame counter.
constexpr long kMaxFrames = 1'000'000'000L;

// An option given as '' would otherwise fall back to its default without a word.
const CLI::Validator kNotEmpty(
    [](std::string& value) {
      // A CLI11 validator accepts by returning an empty string; any other text is the error shown
      // to the user.
      return value.empty() ? std::string("an empty value is not allowed") : "";
    },
    "NOT EMPTY");

const CLI::Validator kRegularFile(
    [](std::string& value) {
      // With an error code, a path that cannot be examined answers false and gets the message
      // below instead of throwing.
      std::error_code ec;
      return std::filesystem::is_regular_file(value, ec)
                 ? std::string()
                 : "'" + value + "' is not a file (missing, or a folder, device or pipe)";
    },
    "FILE");

// Gathers the faults of the scenes and of the session settings in one list, so a single run
// reports them together. The faults and their count go to standard error with exit code 1; the
// success line goes to standard output with 0.
int validate(const std::filesystem::path& content, const Registry& registry) {
  std::vector<std::string> faults = validateContent(content, registry);
  LogBuffer log(nullptr);
  readSessionSettings(content, log, faults);
  for (const auto& f : faults)
    std::cerr << f << '\n';
  if (!faults.empty()) {
    std::cerr << faults.size() << " fault" << (faults.size() == 1 ? "" : "s") << " in "
              << content.generic_string() << '\n';
    return 1;
  }
  std::cout << content.generic_string() << ": every scene of the build list loads without faults\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Fire truck: drive to the emergency, park in the bay, put out the fire.",
               "firetruck"};
  RunOptions run;
  bool headless = false;
  bool memoryPrefs = false;
  bool autopilot = false;
  bool campaign = false;
  std::string dataDir;
  std::string content = "content";
  std::string scene;
  std::string script;
  std::string dump;
  std::vector<std::string> prefs;
  std::optional<std::string> validateDir;
  std::string screenshot;

  cli.add_flag("--headless", headless,
               "Run without a window, at a fixed frame rate, as fast as the CPU allows "
               "(default: play in a window)");
  cli.add_option("--content", content, "The content folder (scene files, prefabs, scenes.json)")
      ->capture_default_str()
      ->check(kNotEmpty);
  cli.add_option("--scene", scene, "Start in this scene of the build list instead of build index 0")
      ->check(kNotEmpty);
  // The option is kept so that --memory-prefs can exclude it: a run has either a folder for its
  // preferences or none.
  auto* dataOpt =
      cli.add_option("--data-dir", dataDir,
                     "Folder of the saved preferences (default: $XDG_DATA_HOME/firetruck)")
          ->check(kNotEmpty);
  cli.add_flag("--memory-prefs", memoryPrefs, "Keep saved preferences in memory only")
      ->excludes(dataOpt);
  // Kept because its count later tells a typed --frames from the default, which the value in
  // run.frames alone cannot do.
  auto* framesOpt =
      cli.add_option(
             "--frames", run.frames,
             "Frames to play (headless: default 600, a level with --autopilot or --campaign: "
             "40000; in a window: until the game quits)")
          ->check(CLI::Range(1L, kMaxFrames));
  cli.add_option("--screenshot", screenshot,
                 "In a window: write the last of the --frames as a PNG to FILE")
      ->needs(framesOpt)
      ->check(kNotEmpty);
  bool noFlashing = false;
  cli.add_flag("--no-flashing", noFlashing,
               "In a window: emergency lights shine steadily instead of flashing");
  float renderScale = 1.0f;
  cli.add_option("--render-scale", renderScale,
                 "In a window: draw the 3D view at this share of the window's pixels along each "
                 "side and stretch it over the window, the widgets kept sharp (for a slow device)")
      ->capture_default_str()
      ->check(CLI::Range(0.5f, 1.0f));
  std::string graphics = "auto";
  cli.add_option("--graphics", graphics,
                 "In a window: 'full'; 'fast' for a slow device (light summed at the corners of "
                 "each face, no sun's shadows, no surface patterns); 'auto' picks fast on a "
                 "driver that draws on the CPU")
      ->capture_default_str()
      ->check(CLI::IsMember({"auto", "full", "fast"}));
  cli.add_option("--fps", run.fps, "Frames per simulated second (in a window: the frame cap)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  cli.add_option("--script", script,
                 "Scenario script: one '<frame> <event> <args>' a line (docs/scenario-runner.md)")
      ->check(kRegularFile);
  cli.add_option("--prefs", prefs, "Set saved preferences before the start, KEY=VALUE (integers)");
  cli.add_option("--dump", dump,
                 "Headless: write the final state as JSON to FILE, or - for standard output")
      ->check(kNotEmpty);
  cli.add_flag("--dump-state", run.dumpState,
               "With --dump: add each object's world pose and each component's and script's state")
      ->needs("--dump");
  cli.add_flag("--log", run.echoLog,
               "Echo the game's log lines to standard error as they are written");
  cli.add_flag("--autopilot", autopilot,
               "Play the level by itself along its authored route, to its result (in a window: "
               "for as long as the window plays)");
  std::string pilotInput = "direct";
  cli.add_option("--autopilot-input", pilotInput,
                 "With --autopilot: play through direct (into the simulation), touch (fingers on "
                 "the on-screen controls), keys or gamepad")
      ->capture_default_str()
      ->check(CLI::IsMember({"direct", "touch", "keys", "gamepad"}))
      ->needs("--autopilot");
  cli.add_flag("--campaign", campaign,
               "Headless: from the splash, through the menus, play levels 1 to 12 with the "
               "autopilot on one prefs store, then open the store; print a table; exit 1 unless "
               "every level is won");
  // The folder is optional, so the presence of the option is read from its count after parsing and
  // not from validateDir.
  cli.add_option("--validate", validateDir,
                 "Check all content (default: the --content folder) and exit 1 listing the faults")
      ->expected(0, 1);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a ParseError too, with code 0; every real command-line error exits 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  // Must come before validation and play, which both look at content through this registry.
  Registry registry;
  registerGameScripts(registry);

  // An unset or empty folder falls back to --content: "--content a --validate" checks a, and
  // "--content a --validate b" checks b. This returns before the checks on combinations below, so
  // they do not apply to a validation.
  if (cli.count("--validate") > 0)
    return validate(validateDir && !validateDir->empty() ? *validateDir : content, registry);
  if (campaign && !headless) {
    std::cerr << "firetruck: --campaign needs --headless\n";
    return 2;
  }
  // In a window the autopilot drives as a scripted event would; the devices are the window's.
  if (cli.count("--autopilot-input") > 0 && !headless) {
    std::cerr << "firetruck: --autopilot-input needs --headless; in a window the autopilot "
                 "drives the simulation directly\n";
    return 2;
  }
  // Only a missing --frames is replaced. A typed --frames 600 stays 600 with the autopilot,
  // although it equals the usual headless default.
  if ((autopilot || campaign) && headless && framesOpt->count() == 0) run.frames = kAutopilotFrames;
  if (!headless && !dump.empty()) {
    std::cerr << "firetruck: --dump needs --headless\n";
    return 2;
  }
  if (headless && !screenshot.empty()) {
    std::cerr << "firetruck: --screenshot needs the window; leave out --headless\n";
    return 2;
  }

  run.content = content;
  // An empty string here means the option was not given, because the validators refuse an empty
  // value. The run then keeps its own default for that field.
  if (!scene.empty()) run.scene = scene;
  if (!script.empty()) run.script = script;
  if (!dump.empty()) run.dump = dump;
  // With --memory-prefs the data folder is left untouched in the run options, and no default
  // folder is looked up.
  if (!memoryPrefs)
    run.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
  // Splits at the first '=' and demands that the whole rest is an integer. For "opll=12" eq is 4
  // and stoi uses 2 characters, which equals 7 - 4 - 1. For "opll=12x" it still uses 2 but 3
  // remain, so the entry is refused.
  for (const auto& kv : prefs) {
    size_t eq = kv.find('=');
    int value = 0;
    try {
      size_t used = 0;
      // A missing '=' and an empty key ("=5") join the failures that stoi throws for text without
      // a number or a value beyond int, so one handler reports them all.
      if (eq == std::string::npos || eq == 0) throw std::invalid_argument(kv);
      value = std::stoi(kv.substr(eq + 1), &used);
      if (used != kv.size() - eq - 1) throw std::invalid_argument(kv);
    } catch (const std::exception&) {
      std::cerr << "firetruck: --prefs takes KEY=INTEGER, not '" << kv << "'\n";
      return 2;
    }
    // Entries are appended in the order typed, and a key given twice is passed on twice.
    run.prefs.emplace_back(kv.substr(0, eq), value);
  }
  // The campaign goes first because it is headless too and would otherwise be taken for a single
  // run below. The check above has made sure that --headless is set.
  if (campaign) return runCampaign(run, registry, std::cout, std::cerr);
  if (headless) {
    // Setting up touch input throws when its font is missing; such an error becomes a message and
    // exit code 1.
    try {
      // The option accepts only the four device names, so the fallback to Direct matters only if
      // that list and driveDeviceNamed drift apart.
      return runGame(run, registry, std::cout, std::cerr,
                     autopilot ? PlayMode::Autopilot : PlayMode::Script,
                     driveDeviceNamed(pilotInput).value_or(DriveDevice::Direct));
    } catch (const std::runtime_error& e) {
      std::cerr << "firetruck: " << e.what() << '\n';
      return 1;
    }
  }
#ifdef FT_HEADLESS_ONLY
  std::cerr << "firetruck-headless: plays headless only; give --headless, or run firetruck for "
               "the window\n";
  return 2;
#else
  // Asked before any window options are built; a desktop that is not ready ends the program with
  // 2, as a refused command line does.
  if (!desktopReady(std::cerr)) return 2;
  WindowOptions window;
  window.run = run;
  // Without a typed --frames the window plays until the game quits, so run.frames must not count
  // as a limit then.
  window.frameLimit = framesOpt->count() > 0;
  if (!screenshot.empty()) window.screenshot = screenshot;
  window.flashing = !noFlashing;
  window.renderScale = renderScale;
  // "auto" names no picture: the driver picks.
  window.graphics = graphicsNamed(graphics);
  // Stays empty without --autopilot, which leaves the window's own input in charge.
  WindowPlayer player;
  if (autopilot)
    player = [](WindowedGame& game, InputSource& window) {
      // The window's input is handed to the autopilot as its further source, in the place where a
      // headless run passes the scripted one.
      return std::make_unique<Autopilot>(game.session().physics(), game.session().log(), &window);
    };
  return runWindowed(window, registry, std::cout, std::cerr, player);
#endif
}
