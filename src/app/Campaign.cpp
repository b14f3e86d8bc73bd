/*
 * Plays the levels in order on one session and prints a table row for each, then opens the store.
 * A MenuPilot wrapped round the autopilot is the world's input source throughout: seek names the
 * next destination, reach steps frames until the pilot has arrived, and the level is then played
 * against the caller's frame budget. Every stage advances the game through GameSession::step, and
 * a failed step ends the campaign with 1.
 */
#include "app/Campaign.hpp"

#include <fmt/format.h>

#include <ostream>

#include "app/Autopilot.hpp"
#include "app/LevelWatch.hpp"
#include "app/MenuPilot.hpp"
#include "core/PrefsKeys.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"
#include "garage/GunSelection.hpp"

namespace {

// Frames a won level's result stays on screen: past the 2 s its cash award takes.
constexpr int kResultFrames = 180;

// Plays frames until the pilot has arrived where it was sent; false, saying why, if it does
// not within kMenuFrames.
bool reach(GameSession& session, MenuPilot& pilot, std::ostream& err) {
  // Arrival is tested before the frame count, so a pilot that arrives on the last allowed frame
  // still succeeds.
  for (long f = 0; !pilot.arrived(); ++f) {
    if (f == kMenuFrames || session.app().quitRequested()) {
      err << fmt::format(
          "campaign: the menus did not lead to {} within {} frames; stopped in '{}'\n",
          pilot.destination(), kMenuFrames, session.loader().currentName());
      return false;
    }
    if (!session.step(err)) return false;
  }
  return true;
}

const char* resultText(Autopilot::Result r) {
  return r == Autopilot::Result::Won ? "won" : r == Autopilot::Result::Lost ? "lost" : "unfinished";
}

}  // namespace

int runCampaign(const RunOptions& options, const Registry& registry, std::ostream& out,
                std::ostream& err) {
  RunOptions o = options;
  // With no scene asked for, the session starts at the splash, which the menu route needs.
  o.scene.reset();
  std::unique_ptr<GameSession> session = GameSession::open(
      o, registry, {}, err, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  if (!session) return 1;
  // Declared after the session because it keeps references to the session's log and physics, and
  // so must be destroyed first.
  Autopilot autopilot(session->physics(), session->log());
  return playCampaign(*session, autopilot, o.frames, out, err);
}

int playCampaign(GameSession& session, Autopilot& autopilot, long frames, std::ostream& out,
                 std::ostream& err) {
  MenuPilot pilot(autopilot, session.loader(), session.log());
  session.world().setInputSource(&pilot);
  // The world outlives the pilot, which is local here. The guard takes the pointer back on every
  // return, early ones included.
  struct Unhook {
    World& world;
    ~Unhook() { world.setInputSource(nullptr); }
  } unhook{session.world()};

  out << fmt::format("{:<8} {:<10} {:>7} {:>6} {:>5} {:>8} {:>6} {:>6}\n", "level", "result",
                     "time", "limit", "opll", "cashall", "Cash", "coins");
  for (int level = 1; level <= 12; ++level) {
    if (level > 1) session.log().clear();
    pilot.seek(level);
    if (!reach(session, pilot, err)) return 1;
    LevelWatch watch;
    // Frames spent in the menus don't count against this budget. If it runs out, the result is
    // still Playing, and the row reads "unfinished".
    for (long played = 0; played < frames && !autopilot.finished(); ++played) {
      // Leaves the loop rather than the function, so the level reached still gets its row.
      if (session.app().quitRequested()) break;
      if (!session.step(err)) return 1;
      watch.observe(session.world());
    }
    // A player looks at the result a moment, long enough for its cash award to fly in and
    // be booked, before pressing on.
    if (autopilot.result() == Autopilot::Result::Won)
      for (int i = 0; i < kResultFrames; ++i)
        if (!session.step(err)) return 1;
    session.prefs().commit();
    SqlitePrefsStore& prefs = session.prefs();
    out << fmt::format("{:<8} {:<10} {:>7.1f} {:>6.0f} {:>5} {:>8} {:>6} {:>6}\n",
                       pilot.destination(), resultText(autopilot.result()), watch.used(),
                       watch.limit(), prefs.read(PrefsKeys::opll), prefs.read(PrefsKeys::cashall),
                       prefs.read(PrefsKeys::Cash), watch.coinsTaken());
    if (autopilot.result() != Autopilot::Result::Won) {
      err << fmt::format("campaign: {} was not won; the next level stays locked\n",
                         pilot.destination());
      return 1;
    }
  }
  pilot.seek(MenuPilot::kStore);
  if (!reach(session, pilot, err)) return 1;
  // The store writes its balances at its frame steps.
  for (int i = 0; i < MenuPilot::kSettleFrames; ++i)
    if (!session.step(err)) return 1;
  // A store without this script prints "(none)" and still returns 0, as the levels are won by
  // then.
  GunSelection* store = firstScript<GunSelection>(session.world());
  out << fmt::format("store shows cash {}\n", store != nullptr ? store->cash.text() : "(none)");
  return 0;
}
