/*
 * Plays one headless run from script to exit status. The script is parsed first and its faults are
 * passed to the session's opening, where a null session ends the run with 1. Frames then step
 * until the limit, a quit request or a finished player; afterwards preferences are committed and
 * either the dump or a one-line summary is written.
 */
#include "engine/runner/ScenarioRunner.hpp"

#include <fmt/format.h>

#include <fstream>
#include <ostream>

#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/runner/ScenarioDump.hpp"
#include "engine/runner/ScriptedEvents.hpp"

int runScenario(const RunOptions& o, const Registry& registry, const RunHooks& hooks,
                std::ostream& out, std::ostream& err) {
  ScenarioScript script;
  if (o.script) script = readScenario(*o.script, &registry);
  std::unique_ptr<GameSession> session = GameSession::open(
      o, registry, script.faults, err, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  if (!session) return 1;
  World& world = session->world();
  // Keeps a reference to the script's event list, so `script` must outlive `events` and stay
  // unchanged during the loop.
  ScriptedEvents events(script, session->input(), session->log(), session->physics());
  std::unique_ptr<Player> player = hooks.player ? hooks.player(*session, events) : nullptr;
  world.setInputSource(player ? static_cast<InputSource*>(player.get()) : &events);

  for (long f = 0; f < o.frames && !session->app().quitRequested(); ++f) {
    if (!session->step(err)) return 1;
    // Tested after the step, so the frame in which the player finishes is still played in full.
    if (player && player->finished()) break;
  }
  session->prefs().commit();

  if (o.dump) {
    DumpContext context{world, session->loader(), session->prefs(), session->log(), session->ads()};
    std::vector<DumpFact> outcome = hooks.outcome ? hooks.outcome(world) : std::vector<DumpFact>{};
    std::string text = dumpWorld(context, outcome, o.dumpState) + "\n";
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
