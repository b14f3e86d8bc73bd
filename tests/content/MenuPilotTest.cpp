// The menu pilot on the shipped screens: it presses only the buttons a screen offers, so a
// locked level is never started; it goes back and round by the showroom's list, then stops.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.hpp"
#include "app/MenuPilot.hpp"
#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/GameSession.hpp"

namespace fs = std::filesystem;

TEST(MenuPilot, StartsTheLevelOnlyByAPlayableButton) {
  const std::string kPress = "autopilot: pressed ";
  struct Case {
    int opll;
    bool reaches;
    std::vector<std::string> presses;
  } cases[] = {
      {2, true, {"Canvas/Play", "Canvas/Grid/Slot3", "Canvas/Play"}},
      // Locked on both lists: back from the slot screen, round by the showroom to the other
      // list, back again, and the menu has no way left to try.
      {1,
       false,
       {"Canvas/Play", "Canvas/Back", "Canvas/Bar/Garage", "Canvas/Specs/Sp1/Play", "Canvas/Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opll);
    Registry registry;
    registerGameScripts(registry);
    RunOptions o;
    o.content = fs::path(FT_TEST_DATA_DIR) / "../content";
    o.prefs = {{"opll", c.opll}, {"POLICY", 1}};
    std::ostringstream err;
    std::unique_ptr<GameSession> session = GameSession::open(
        o, registry, {}, err, [](Log& log) { return std::make_unique<HeadlessApp>(log); });
    ASSERT_NE(session, nullptr) << err.str();
    Autopilot autopilot(session->physics(), session->log());
    MenuPilot pilot(autopilot, session->loader(), session->log());
    session->world().setInputSource(&pilot);
    pilot.seek(3);
    for (int f = 0; f < 2000 && !pilot.arrived(); ++f)
      ASSERT_TRUE(session->step(err)) << err.str();
    session->world().setInputSource(nullptr);
    EXPECT_EQ(pilot.arrived(), c.reaches);
    EXPECT_EQ(session->loader().currentName(), c.reaches ? "Level03" : "MenuScene");
    std::vector<std::string> presses;
    for (const std::string& line : session->log().lines())
      if (line.starts_with(kPress)) presses.push_back(line.substr(kPress.size()));
    EXPECT_EQ(presses, c.presses);
  }
}
