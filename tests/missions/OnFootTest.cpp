/*
 * Plays the part of a mission on foot: putting out the fire, the gait buttons, the volumes the
 * firefighter walks into and the ways to win. onFoot() switches the objects of Level03 into that
 * state directly instead of driving there, and clears the log so that later lines can be matched
 * exactly. Each water hit takes about a hundredth of the fire gauge; the hit that empties it stops
 * the water and starts the two-second wait for the success dialog.
 */
#include "MissionsFixture.hpp"
#include "missions/ControlerScripts.hpp"
#include "missions/Shcollision.hpp"
#include "missions/newcollision.hpp"
#include "platform/Animation.hpp"
#include "platform/Controls.hpp"
#include "platform/Physics.hpp"

using ::testing::ElementsAre;

class OnFootTest : public MissionsTest {
 protected:
  // Level03 after the dismount, with the hose in hand.
  void onFoot() {
    start("Level03");
    at("Firefighter").setActive(true);
    at("Firefighter/fire").setActive(true);
    at("OnFoot").setActive(true);
    log_.clear();
  }
  // Delivers one hit per frame, as each is stepped before the next is injected. The holder is the
  // object the water comes from, so a test can also spray from something other than the hose.
  void spray(int hits, const std::string& holder = "Firefighter/fire") {
    for (int i = 0; i < hits; ++i) {
      event(PhysicsEvent::Kind::Particle, "Fire", holder);
      steps(1);
    }
  }
  newcollision& fire() { return script<newcollision>("Fire"); }
  Animator firefighter() { return Animator(at("Firefighter")); }
};

TEST_F(OnFootTest, FireGoesOutOnTheHundredAndFirstHitAndIsWonTwoSecondsLater) {
  onFoot();
  spray(100);
  // A hundredth has no exact binary form, so a hundred subtractions from a full gauge end slightly
  // above zero and one more hit is needed.
  EXPECT_GT(fill("HUD/FireGauge"), 0.0f) << "100 single-precision hits leave a trace";
  // The narrow tolerance pins the single-precision arithmetic: in double precision the remainder
  // would be far smaller and this line would fail.
  EXPECT_NEAR(fill("HUD/FireGauge"), 6.7e-7f, 1e-8f);
  EXPECT_TRUE(shown("Firefighter/fire"));
  spray(1);
  EXPECT_EQ(fill("HUD/FireGauge"), 0.0f);
  EXPECT_FALSE(shown("Firefighter/fire")) << "the water stops";
  EXPECT_EQ(fire().a, 101);
  EXPECT_EQ(std::count(log_.lines().begin(), log_.lines().end(), "good"), 101);
  steps(119);
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  steps(1);
  EXPECT_TRUE(shown("HUD/SuccessDialog"));
  EXPECT_EQ(prefs_->read("opll"), 3);
}

TEST_F(OnFootTest, SuccessNeverComesWhileTheTimeScaleIsZero) {
  onFoot();
  // Less than one hit takes away, so a single spray empties the gauge and the test need not play
  // 101 hits.
  setFill("HUD/FireGauge", 0.005f);
  spray(1);
  ASSERT_FALSE(shown("Firefighter/fire"));
  // The HUD would write 1 every frame; switched off, the scale stays as the test sets it.
  hud().setEnabled(false);
  world_.clock().setTimeScale(0.0f);
  // Frames at scale zero add nothing to the wait, however many pass, so the full 120 frames are
  // still to come once the scale is back at 1.
  steps(600);
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  world_.clock().setTimeScale(1.0f);
  steps(119);
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  steps(1);
  EXPECT_TRUE(shown("HUD/SuccessDialog"));
}

TEST_F(OnFootTest, WaterFromAnySourceButFireChangesNothing) {
  onFoot();
  at("smoke").setActive(true);
  // One accepted hit would empty this gauge, so the unchanged value shows that the hit from the
  // smoke was not counted at all.
  setFill("HUD/FireGauge", 0.005f);
  spray(1, "smoke");
  steps(200);
  EXPECT_EQ(fill("HUD/FireGauge"), 0.005f);
  EXPECT_EQ(fire().a, 0);
  EXPECT_TRUE(shown("smoke"));
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  EXPECT_THAT(log_.lines(), ::testing::IsEmpty());
}

TEST_F(OnFootTest, AFireGaugeWithoutAnImageNeverWins) {
  onFoot();
  // Points the gauge at an object without an Image. The hit then changes nothing, the water stays
  // on, and 200 frames go well past the two seconds a win would take.
  fire().imge = at("smoke");
  spray(1);
  steps(200);
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  EXPECT_TRUE(shown("Firefighter/fire"));
  EXPECT_THAT(log_.lines(), ElementsAre("missions: the fire gauge of 'Fire' has no Image"));
}

TEST_F(OnFootTest, ExtinguisherToggleOverThreePresses) {
  onFoot();
  at("Firefighter/fire").setActive(false);
  at("OnFoot/Water").setActive(true);
  // The third press has to repeat the first: the counter goes back to 0 on the second and does not
  // run on to 2.
  struct Press {
    bool spraying;
    const char* controller;
    int counter;
  } presses[] = {{true, "hose-up", 1}, {false, "hose-down", 0}, {true, "hose-up", 1}};
  for (const Press& p : presses) {
    click("OnFoot/Water");
    EXPECT_EQ(shown("Firefighter/fire"), p.spraying);
    EXPECT_EQ(Animator(at("Firefighter/Arms")).controller().name, p.controller);
    EXPECT_EQ(script<ControlerScripts>("OnFoot").a, p.counter);
  }
}

TEST_F(OnFootTest, GaitButtonsSetTheStickSpeedAndTheAnimation) {
  onFoot();
  // Down uses the walking animation too, but at speed 3 instead of 7. Each button sets one of the
  // three flags and clears the other two.
  struct Gait {
    const char* button;
    float speed;
    bool Walk, run, idle;
  } gaits[] = {{"OnFoot/Walk", 7.0f, true, false, false},
               {"OnFoot/Run", 10.0f, false, true, false},
               {"OnFoot/Idle", 10.0f, false, false, true},
               {"OnFoot/Down", 3.0f, true, false, false}};
  Joystick stick(at("OnFoot/Joystick"));
  for (const Gait& g : gaits) {
    SCOPED_TRACE(g.button);
    // Start from the opposite of every expected value, so each write shows.
    stick.setVerticalSpeed(-1.0f);
    firefighter().setBool("Walk", !g.Walk);
    firefighter().setBool("run", !g.run);
    firefighter().setBool("idle", !g.idle);
    click(g.button);
    EXPECT_EQ(stick.verticalSpeed(), g.speed);
    EXPECT_EQ(firefighter().getBool("Walk"), g.Walk);
    EXPECT_EQ(firefighter().getBool("run"), g.run);
    EXPECT_EQ(firefighter().getBool("idle"), g.idle);
  }
}

TEST_F(OnFootTest, FireZoneShowsTheWaterButtonAndHidesTheStick) {
  onFoot();
  enter("Firefighter", "FireZone");
  steps(1);
  // One entry writes two lines here, against one for a volume with none of the tags.
  EXPECT_THAT(log_.lines(), ElementsAre("a", "a"));
  EXPECT_TRUE(firefighter().getBool("idle"));
  EXPECT_TRUE(shown("OnFoot/Water"));
  EXPECT_FALSE(shown("FireZone"));
  EXPECT_FALSE(shown("OnFoot/Joystick"));
}

TEST_F(OnFootTest, PickUpThenDropPointWins) {
  onFoot();
  enter("Firefighter", "PickUp");
  steps(1);
  EXPECT_FALSE(shown("PickUp"));
  EXPECT_TRUE(shown("Firefighter/Boy"));
  EXPECT_FALSE(shown("Person"));
  EXPECT_EQ(firefighter().controller().name, "carrying");
  EXPECT_TRUE(shown("DropPoint"));
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  enter("Firefighter", "DropPoint");
  steps(1);
  // No wait as after the fire: the dialog is there in the same frame as the entry.
  EXPECT_TRUE(shown("HUD/SuccessDialog")) << "at once";
  EXPECT_THAT(log_.lines(), ElementsAre("a", "a"));
}

TEST_F(OnFootTest, DropPointWinsWhateverCameBefore) {
  onFoot();
  // Nobody has been picked up at this point; the drop point does not ask for it.
  enter("Firefighter", "DropPoint");
  steps(1);
  EXPECT_TRUE(shown("HUD/SuccessDialog"));
}

TEST_F(OnFootTest, AVolumeWithNoneOfTheTagsOnlyLogs) {
  onFoot();
  // Records the path and own active flag of every object. Comparing the whole lists also catches
  // objects that were added, removed or reordered, not only those switched on or off.
  std::vector<std::pair<std::string, bool>> before;
  for (SceneObject o : world_.objects())
    before.emplace_back(o.path(), o.activeSelf());
  enter("Firefighter", "TrafficZone");
  steps(1);
  EXPECT_THAT(log_.lines(), ElementsAre("a"));
  std::vector<std::pair<std::string, bool>> after;
  for (SceneObject o : world_.objects())
    after.emplace_back(o.path(), o.activeSelf());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(firefighter().getBool("idle"));
  EXPECT_EQ(firefighter().controller().name, "firefighter");
}

TEST_F(OnFootTest, DrumEventsMakeItPassableAndShowIt) {
  onFoot();
  // Switched off first so that the later check shows the second event switching it on; the first
  // one works on the drum while it is off.
  at("Drum").setActive(false);
  ASSERT_TRUE(world_.call(at("Firefighter"), "Shcollision.g", 0));
  EXPECT_TRUE(Collider(at("Drum")).isTrigger());
  EXPECT_TRUE(firefighter().getBool("idle"));
  ASSERT_TRUE(world_.call(at("Firefighter"), "Shcollision.f", 0));
  EXPECT_TRUE(shown("Drum"));
}

TEST_F(OnFootTest, AFireWithNoHudToReportToIsOneLogLine) {
  onFoot();
  // The hit still counts and writes its line, but the success has no one to go to, and 200 frames
  // are enough for it to have shown.
  fire().script = {};
  setFill("HUD/FireGauge", 0.005f);
  spray(1);
  steps(200);
  EXPECT_FALSE(shown("HUD/SuccessDialog"));
  EXPECT_THAT(log_.lines(),
              ElementsAre("good", "missions: newcollision on 'Fire' has no UIScript to report to"));
}
