// What each shipped level is built from: the components, tags and bound actions its call
// needs, every one of the level components used somewhere, and a clock on screen that agrees
// with the level's real limit.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "ShippedLevel.hpp"
#include "engine/kinds/EventsData.hpp"
#include "engine/kinds/GuideArrowData.hpp"
#include "level/UIScript.hpp"

namespace {

// Everything one level holds, by name: script types, tags, kinds that matter here, and the
// actions bound to buttons and scene events ("Script.Operation", "enable timerscript").
struct Inventory {
  std::set<std::string> items;
};

void addBindings(const std::vector<ClickBinding>& bindings, std::set<std::string>& out) {
  for (const ClickBinding& b : bindings) {
    if (b.target.script == nullptr || b.target.script->type() == nullptr) continue;
    const std::string& type = b.target.script->type()->name;
    switch (b.action) {
      case ClickBinding::Action::Call:
        out.insert(type + "." + b.op->name);
        break;
      case ClickBinding::Action::Enable:
        out.insert("enable " + type);
        break;
      default:
        break;
    }
  }
}

// One shipped level and what it holds.
class Level : public ShippedSession {
 public:
  explicit Level(const std::string& scene) : ShippedSession(scene) {}

  Inventory inventory() {
    Inventory inv;
    for (SceneObject o : world().objects()) {
      for (int i = 0; i < o.scriptCount(); ++i)
        if (const ScriptType* t = o.scriptAt(i)->type()) inv.items.insert(t->name);
      if (!o.tag().empty()) inv.items.insert("tag " + o.tag());
      const ObjectComponents* c = world().componentsOf(o.id());
      if (c == nullptr) continue;
      addBindings(c->onClick, inv.items);
      if (const EventsData* e = c->get<EventsData>()) {
        addBindings(e->onActivate, inv.items);
        addBindings(e->onEnter, inv.items);
        addBindings(e->onParticleHit, inv.items);
      }
      if (c->get<GuideArrowData>()) inv.items.insert("GuideArrow");
      if (c->get<TrafficCarData>()) inv.items.insert("TrafficCar");
    }
    return inv;
  }
};

std::string sceneOf(int level) {
  return fmt::format("Level{:02d}", level);
}

// What every level carries: the HUD and its clock, money, the fades, the steering switch,
// the showroom's vehicle, the firefighter with his look camera and a slider-raised ladder.
const std::set<std::string> kEveryLevel = {"UIScript",          "timerscript",
                                           "ControlShift",      "CarSelected",
                                           "ControlerScripts",  "Shcollision",
                                           "RoatateCamera",     "GuideArrow",
                                           "UIScript.GiveCash", "UIScript.ShowFadePanel",
                                           "UIScript.BtnOk",    "EarnedCash"};

// What each call is built from, besides that.
const std::map<int, std::set<std::string>> kByLevel = {
    {1,
     {"DemoSceneScript", "arrowoff", "offf", "PoliceDestination", "Collisions", "tag Coin",
      "newcollision", "tramsformchdemo", "Rotatewheels", "animslider", "enable timerscript"}},
    {2,
     {"PoliceDestination", "Collisions", "tag Traffic", "tag Destroy", "TrafficCar", "newcollision",
      "tag Coin", "animslider"}},
    {3,
     {"PoliceDestination", "Shcollision.g", "Shcollision.f", "tag PickUpMan", "tag ComPoint",
      "animslider"}},
    {4, {"PoliceDestination", "newcollision", "tag DoorOpen", "tag opn", "animslider"}},
    {5, {"PoliceDestination", "tag PickUpMan", "animslider1"}},
    {6,
     {"PoliceDestination1", "Collisions1", "tag Traffic", "TrafficCar", "tag PickUpMan",
      "animslider1"}},
    {7,
     {"PoliceDestination1", "Collisionschkpoints", "tag Coin", "tag unn", "tag PickUpMan",
      "animslider1"}},
    {8,
     {"PoliceDestination1", "Collisions", "ok", "helideslvel3", "Projectile", "newcollision",
      "TrafficCar"}},
    {9,
     {"Collisions2", "rotation", "Rotatewheels", "tramsformchdemo", "tag Destroy", "tag PickUpMan",
      "animslider2"}},
    {10, {"Collisionschkpoints", "EnviornmnetLoader", "tag Coin", "tag unn", "tag PickUpMan"}},
    {11, {"ok", "newcollision", "UIScript.HeadShot", "tag fireCh"}},
    {12,
     {"Collisionschkpoints", "Collisions1", "tag Traffic", "TrafficCar", "newcollision",
      "tag Coin"}},
};

}  // namespace

TEST(LevelContent, EachLevelCarriesWhatItsCallNeeds) {
  for (const auto& [level, needs] : kByLevel) {
    SCOPED_TRACE(sceneOf(level));
    Level l(sceneOf(level));
    ASSERT_TRUE(l.steps(1)) << l.err();
    Inventory inv = l.inventory();
    for (const std::string& n : kEveryLevel)
      EXPECT_TRUE(inv.items.contains(n)) << "every level has " << n;
    for (const std::string& n : needs)
      EXPECT_TRUE(inv.items.contains(n)) << n;
  }
}

// Each level component of the game does its job in at least one shipped level.
TEST(LevelContent, EveryLevelComponentIsShippedSomewhere) {
  std::set<std::string> shipped;
  for (int level = 1; level <= 12; ++level) {
    Level l(sceneOf(level));
    ASSERT_TRUE(l.steps(1)) << l.err();
    shipped.merge(l.inventory().items);
  }
  for (const char* type : {"UIScript",
                           "timerscript",
                           "PoliceDestination",
                           "PoliceDestination1",
                           "ControlerScripts",
                           "Shcollision",
                           "newcollision",
                           "Collisions",
                           "Collisions1",
                           "Collisions2",
                           "Collisionschkpoints",
                           "DemoSceneScript",
                           "helideslvel3",
                           "ok",
                           "offf",
                           "arrowoff",
                           "EnviornmnetLoader",
                           "rotation",
                           "Rotatewheels",
                           "tramsformchdemo",
                           "RoatateCamera",
                           "animslider",
                           "animslider1",
                           "animslider2",
                           "ControlShift",
                           "Projectile",
                           "CarSelected",
                           "UIScript.GiveCash",
                           "UIScript.HeadShot",
                           "UIScript.ShowFadePanel"})
    EXPECT_TRUE(shipped.contains(type)) << type;
}

// The clock on screen shows the level's real time left, to the second, from OK (or, after
// the opening cut-scene, from play) on: the same minutes and seconds as the HUD's own limit.
TEST(LevelContent, TheClockOnScreenAgreesWithTheLevelsLimit) {
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(sceneOf(level));
    Level l(sceneOf(level));
    ASSERT_TRUE(l.steps(3)) << l.err();
    SceneObject hud = l.world().findPath("HUD");
    ASSERT_TRUE(l.world().call(hud, "UIScript.BtnOk", 0));
    UIScript& ui = *hud.script<UIScript>();
    // Past the cut-scene where there is one, then a while into the countdown.
    int played = 0;
    for (int seconds : {14, 61, 95}) {
      ASSERT_TRUE(l.steps((seconds - played) * 60)) << l.err();
      played = seconds;
      int left = static_cast<int>(ui.remainingTime());
      std::string shown = TextLabel(l.world().findPath("HUD/Timer")).text();
      EXPECT_EQ(shown, fmt::format("{:02d}:{:02d}", left / 60, left % 60))
          << "after " << seconds << " s";
    }
  }
}
