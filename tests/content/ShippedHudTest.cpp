// The level HUD as it ships, in a level of the game: the pause dialog holds a driving truck,
// the cash and coin panels count, the lights setting is kept, and the success dialog tells
// what the level's cash awards came to.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShippedLevel.hpp"
#include "level/UIScript.hpp"
#include "platform/Widgets.hpp"

namespace {

class ShippedHud : public ::testing::Test {
 protected:
  void open(const std::string& scene, std::vector<std::pair<std::string, int>> prefs = {}) {
    shipped_ = std::make_unique<ShippedSession>(scene, std::move(prefs));
    ASSERT_TRUE(shipped_->opened());
    session_ = &shipped_->session();
    steps(2);
  }
  void steps(int n) { ASSERT_TRUE(shipped_->steps(n)) << shipped_->err(); }
  SceneObject at(const std::string& path) {
    SceneObject o = session_->world().findPath(path);
    EXPECT_TRUE(o.isSet()) << path;
    return o;
  }
  void click(const std::string& path) { EXPECT_TRUE(session_->world().click(at(path))) << path; }
  UIScript& hud() { return *at("HUD").script<UIScript>(); }

  std::unique_ptr<ShippedSession> shipped_;
  GameSession* session_ = nullptr;
};

}  // namespace

// With the gas held down, the truck stands still and the clock stops for as long as the
// pause dialog shows; Resume lets both go on.
TEST_F(ShippedHud, PauseDialogHoldsTheDrivingTruckUntilResume) {
  open("Level02");
  click("HUD/Objective/OK");
  session_->physics().setDriveInput(1.0f, 0.0f);
  steps(90);
  SceneObject truck = at("Fleet/Truck");
  Vec3 rolling = truck.position();
  steps(1);
  ASSERT_GT(distance(truck.position(), rolling), 0.01f) << "the truck drives before the pause";

  click("HUD/PauseButton");
  steps(1);
  Vec3 held = truck.position();
  float left = hud().remainingTime();
  steps(120);
  EXPECT_EQ(truck.position(), held) << "no movement behind the pause dialog";
  EXPECT_EQ(hud().remainingTime(), left) << "no countdown behind the pause dialog";

  click("HUD/PauseDialog/Resume");
  steps(30);
  EXPECT_GT(distance(truck.position(), held), 0.01f);
  EXPECT_LT(hud().remainingTime(), left);
}

// Each award books 50 two seconds after it began; the success dialog shows their sum, also
// for an award booked while it is already up, its own award for the win among them.
TEST_F(ShippedHud, SuccessDialogShowsTheCashEarnedInTheLevel) {
  open("Level03");
  click("HUD/Objective/OK");
  TextLabel earned(at("HUD/SuccessDialog/Earned"));
  struct Step {
    int awards;  // GiveCash calls before the dialog is looked at
    const char* shown;
  } table[] = {{0, "Earned $0"}, {1, "Earned $100"}, {2, "Earned $200"}};
  bool first = true;
  for (const Step& s : table) {
    for (int i = 0; i < s.awards; ++i)
      session_->world().call(at("HUD"), "UIScript.GiveCash", 0);
    steps(121);
    if (first) session_->world().call(at("HUD"), "UIScript.Dia_Success", 0);
    first = false;
    steps(1);
    EXPECT_TRUE(at("HUD/SuccessDialog").activeInHierarchy());
    EXPECT_EQ(earned.text(), s.shown);
  }
  EXPECT_EQ(session_->prefs().read("Cash"), 200);
  EXPECT_EQ(hud().cashEarned(), 200);
}

// The cash panel starts at the saved wallet and shows an award as it is booked, two seconds
// after it began, not before.
TEST_F(ShippedHud, CashPanelShowsTheWalletAsAwardsLand) {
  open("Level03", {{"Cash", 1250}});
  TextLabel wallet(at("HUD/CashPanel/Text"));
  EXPECT_EQ(wallet.text(), "Cash $1250");
  session_->world().call(at("HUD"), "UIScript.GiveCash", 0);
  steps(60);
  EXPECT_EQ(wallet.text(), "Cash $1250") << "the award is still flying";
  steps(61);
  EXPECT_EQ(wallet.text(), "Cash $1300");
}

// The pause dialog's setting for the emergency lights: a saved "off" is taken up when the level
// begins, and a tap turns them back on and saves that at once.
TEST_F(ShippedHud, FlashingLightsSettingIsSavedAndTakenUpAgain) {
  open("Level02", {{"FlashingOff", 1}});
  TextLabel label(at("HUD/PauseDialog/Flashing"));
  EXPECT_FALSE(session_->app().flashingLights());
  EXPECT_EQ(label.text(), "Flashing lights: off");
  click("HUD/Objective/OK");
  click("HUD/PauseButton");
  steps(1);
  click("HUD/PauseDialog/Flashing");
  steps(1);
  EXPECT_TRUE(session_->app().flashingLights());
  EXPECT_EQ(label.text(), "Flashing lights: on");
  EXPECT_EQ(session_->prefs().read("FlashingOff"), 0);
}

// The coin panel counts the level's coins as they go, whatever takes them; a level without
// coins keeps the panel hidden.
TEST_F(ShippedHud, CoinPanelCountsTheCoinsTaken) {
  open("Level02");
  TextLabel coins(at("HUD/CoinPanel/Text"));
  EXPECT_TRUE(at("HUD/CoinPanel").activeInHierarchy());
  EXPECT_EQ(coins.text(), "Coins 0 / 4");
  session_->world().destroy(at("Coins").child(0).id());
  session_->world().destroy(at("Coins").child(1).id());
  // Gone at the end of this frame, counted in the next.
  steps(2);
  EXPECT_EQ(coins.text(), "Coins 2 / 4");

  open("Level07");
  EXPECT_FALSE(at("HUD/CoinPanel").activeInHierarchy());
}
