// Plays the campaign many times in one process, on in-memory preferences, and fails when the
// resident memory keeps growing after a warm-up: whatever a level load leaves behind that
// is never freed shows as growth round after round.
// Usage: soak [rounds=50] [warm-up rounds=5] [tolerance KB=1024]   (from the repository root)

#include <unistd.h>

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/Autopilot.hpp"
#include "app/Campaign.hpp"
#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"

namespace {

// Resident memory in KB, from the second field of /proc/self/statm (pages).
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool positive(const char* text, long& out) {
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
  long settings[3] = {50, 5, 1024};
  const char* names[3] = {"rounds", "warm-up rounds", "tolerance KB"};
  if (argc > 4) {
    std::cerr << "usage: soak [rounds] [warm-up rounds] [tolerance KB]\n";
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (!positive(argv[i], settings[i - 1])) {
      std::cerr << fmt::format("soak: {} must be a positive whole number, not '{}'\n", names[i - 1],
                               argv[i]);
      return 2;
    }
  }
  const long rounds = settings[0];
  const long warmUp = settings[1];
  const long toleranceKb = settings[2];
  if (warmUp >= rounds) {
    std::cerr << "soak: the warm-up must be shorter than the rounds\n";
    return 2;
  }

  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.frames = kAutopilotFrames;
  std::unique_ptr<GameSession> session = GameSession::open(
      o, registry, {}, std::cerr, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  if (!session) return 1;
  Autopilot pilot(session->physics(), session->log());

  long baseline = 0;
  long peak = 0;
  for (long round = 1; round <= rounds; ++round) {
    // Each round plays on through the menus from the store, where the last one ended.
    session->log().clear();
    std::ostringstream table;
    if (playCampaign(*session, pilot, o.frames, table, std::cerr) != 0) {
      std::cerr << fmt::format("soak: round {}: not every level was won\n{}", round, table.str());
      return 1;
    }
    long kb = residentKb();
    std::cout << fmt::format("round {:>3}: {:>7} KB resident\n", round, kb) << std::flush;
    if (round == warmUp) baseline = kb;
    if (round > warmUp) peak = std::max(peak, kb);
  }
  long growth = peak - baseline;
  if (growth > toleranceKb) {
    std::cerr << fmt::format(
        "soak: resident memory grew {} KB after round {} (from {} KB to {} KB; {} KB allowed)\n",
        growth, warmUp, baseline, peak, toleranceKb);
    return 1;
  }
  std::cout << fmt::format("soak: {} rounds; memory flat within {} KB after round {} ({} KB)\n",
                           rounds, toleranceKb, warmUp, growth);
  return 0;
}
