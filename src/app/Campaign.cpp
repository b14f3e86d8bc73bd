#include "app/Campaign.hpp"

#include <fmt/format.h>

#include <ostream>

#include "app/Autopilot.hpp"
#include "core/PrefsKeys.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"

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
  int status = playCampaign(*session, pilot, o.frames, out, err);
  session->world().setInputSource(nullptr);
  return status;
}

int playCampaign(GameSession& session, Autopilot& pilot, long frames, std::ostream& out,
                 std::ostream& err) {
  bool all = true;
  for (int level = 1; level <= 12; ++level) {
    std::string name = fmt::format("Level{:02d}", level);
    if (level > 1) {
      session.log().clear();
      session.loader().load(name);
    }
    pilot.reset();
    long played = 0;
    while (played < frames && !pilot.finished() && !session.app().quitRequested()) {
      if (!session.step(err)) return 1;
      ++played;
    }
    session.prefs().commit();
    const char* result = pilot.result() == Autopilot::Result::Won    ? "won"
                         : pilot.result() == Autopilot::Result::Lost ? "lost"
                                                                     : "unfinished";
    if (pilot.result() != Autopilot::Result::Won) all = false;
    out << fmt::format("{:<8} {:<7} {:>7} {:>5}\n", name, result, played,
                       session.prefs().read(PrefsKeys::opll));
  }
  return all ? 0 : 1;
}
