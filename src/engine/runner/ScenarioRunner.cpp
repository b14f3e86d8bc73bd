#include "engine/runner/ScenarioRunner.hpp"

#include <fmt/format.h>

#include <fstream>
#include <ostream>

#include "core/PrefsKeys.hpp"
#include "engine/app/HeadlessApp.hpp"
#include "engine/runner/Autopilot.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/runner/ScenarioDump.hpp"
#include "engine/runner/ScriptedEvents.hpp"

int runScenario(const RunOptions& o, const Registry& registry, std::ostream& out,
                std::ostream& err) {
  ScenarioScript script;
  if (o.script) script = readScenario(*o.script);
  std::unique_ptr<GameSession> session = GameSession::open(
      o, registry, script.faults, err, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  if (!session) return 1;
  World& world = session->world();
  ScriptedEvents events(script, session->input(), session->log(), session->physics());
  Autopilot pilot(session->physics(), session->log(), &events);
  world.setInputSource(o.autopilot ? static_cast<InputSource*>(&pilot) : &events);

  for (long f = 0; f < o.frames && !session->app().quitRequested(); ++f) {
    if (!session->step(err)) return 1;
    if (o.autopilot && pilot.phase() == Autopilot::Phase::Done) break;
  }
  session->prefs().commit();

  if (o.dump) {
    std::string text =
        dumpWorld(world, session->loader(), session->prefs(), session->log(), session->ads()) +
        "\n";
    if (*o.dump == "-") {
      out << text;
    } else {
      std::ofstream file(*o.dump);
      file << text;
      if (!file) {
        err << *o.dump << ": the dump cannot be written\n";
        return 1;
      }
    }
  } else {
    out << fmt::format("played {} frames of '{}' ({:.2f} s of game time); {} log lines\n",
                       world.clock().frameCount(), session->loader().currentName(),
                       world.clock().time(), session->log().lines().size());
  }
  return 0;
}

int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err) {
  RunOptions o = options;
  o.scene = "Level01";
  std::unique_ptr<GameSession> session = GameSession::open(
      o, registry, {}, err, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  if (!session) return 1;
  Autopilot pilot(session->physics(), session->log());
  session->world().setInputSource(&pilot);
  out << fmt::format("{:<8} {:<7} {:>7} {:>5}\n", "level", "result", "frames", "opll");
  bool all = true;
  for (int level = 1; level <= 12; ++level) {
    std::string name = fmt::format("Level{:02d}", level);
    if (level > 1) session->loader().load(name);
    pilot.reset();
    long frames = 0;
    while (frames < o.frames && pilot.phase() != Autopilot::Phase::Done &&
           !session->app().quitRequested()) {
      if (!session->step(err)) return 1;
      ++frames;
    }
    session->prefs().commit();
    const char* result = pilot.result() == Autopilot::Result::Won    ? "won"
                         : pilot.result() == Autopilot::Result::Lost ? "lost"
                                                                     : "unfinished";
    if (pilot.result() != Autopilot::Result::Won) all = false;
    out << fmt::format("{:<8} {:<7} {:>7} {:>5}\n", name, result, frames,
                       session->prefs().read(PrefsKeys::opll));
  }
  return all ? 0 : 1;
}
