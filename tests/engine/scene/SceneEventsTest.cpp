// The Events kind: actions bound to an object's activation, to objects entering its volume and
// to particles hitting it, in scenes compiled from tiny scene files.

#include <algorithm>

#include "SceneTextFixture.hpp"
#include "engine/runner/StateDump.hpp"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Switches its target: what a level's own scripts do to panels and zones.
class Toggler : public GameScript {
 public:
  // Set from the scene's "target" field, a path such as "Panel", once describe() has registered
  // it.
  SceneObject target;
  // Shared by all Togglers, so a test can read it without finding the script; it outlives a test,
  // which is why the fixture's constructor zeroes it.
  static inline int flips = 0;

  // The actions bound to the target's activation run inside this call, before it returns.
  void Show() { target.setActive(true); }
  // Off and on again at once: an action that re-activates its own object runs away.
  void Flip() {
    // Counted before the switching, because setActive(true) below may re-enter Flip; each nested
    // call has then been counted by the time it goes deeper.
    ++flips;
    // Switching on an object that is already active activates nothing, so it has to go off first
    // for the next line to count as an activation.
    target.setActive(false);
    target.setActive(true);
  }
  // The strings given here are the names scene files use: "target" under "fields", and "Show" and
  // "Flip" after the dot in a binding such as "Ctl/Toggler.Show".
  static void describe(TypeBuilder<Toggler>& t) {
    t.field("target", &Toggler::target).op("Show", &Toggler::Show).op("Flip", &Toggler::Flip);
  }
};

// Clicks one button in the next input phase, as a finger would.
class ClickOnce : public InputSource {
 public:
  // Unset means no click is waiting; a test arms one click by assigning an object before it steps
  // the world.
  SceneObject button;
  void sample(World& world) override {
    // The exchange empties the field before click() runs, so one assignment gives one click and
    // later steps find nothing to do.
    if (button.isSet()) world.click(std::exchange(button, SceneObject()));
  }
};

// Counts the lines that hold the part anywhere in them, so a test can match a message without its
// full wording.
long countContaining(const std::vector<std::string>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

// Adds the Toggler script and a scripted click to the scene fixture; events are queued by path and
// take effect when the test steps the world.
class SceneEventsTest : public SceneTextTest {
 protected:
  // Toggler has to be registered before a test calls load(), since the scenes name it as a script
  // type.
  SceneEventsTest() {
    registry_.add<Toggler>("Toggler");
    Toggler::flips = 0;
    world_.setInputSource(&clicks_);
  }

  // Only queues the event: target is the object whose Events are tried, other the one that entered
  // or hit it. Nothing runs until the next world_.step().
  void enter(std::string_view target, std::string_view other,
             PhysicsEvent::Kind kind = PhysicsEvent::Kind::Enter) {
    world_.queuePhysicsEvent({kind, at(target), at(other)});
  }

  ClickOnce clicks_;
};

TEST_F(SceneEventsTest, ActivationRunsItsActionsAfterTheScenesLoadAndAtOnceWhenActivatedLater) {
  ASSERT_TRUE(load(R"({"name": "A", "scripts": [{"type": "Probe", "fields": {"label": "a"}}]},
          {"name": "Start", "components": {"Events": {
             "onActivate": ["A/Probe.Ping", {"call": "A/Probe.Add", "arg": 3}]}}},
          {"name": "Panel", "active": false, "children": [
             {"name": "Page", "components": {"Events": {"onActivate": "A/Probe.Ping"}}}]})"));
  // The bound actions run in the order they are listed, after the script's load and ahead of its
  // begin. The load also plays a first frame, hence the last two entries.
  EXPECT_THAT(take(), ElementsAre("a:load", "a:ping", "a:add 3", "a:begin", "a:frame", "a:after"));
  // The page becomes active with its parent, inside the call that activates it.
  at("Panel").setActive(true);
  EXPECT_THAT(take(), ElementsAre("a:ping"));
  at("Panel/Page").setActive(true);
  EXPECT_THAT(take(), IsEmpty()) << "already active: nothing becomes active";
  at("Panel").setActive(false);
  at("Panel").setActive(true);
  EXPECT_THAT(take(), ElementsAre("a:ping")) << "each activation runs them";
}

// A button activates a panel whose activation switches a timer on: the timer begins and runs
// its frame step in the frame of the click; another button switches it off.
TEST_F(SceneEventsTest, ScriptSwitchedOnByAClicksActivationBeginsInThatFrame) {
  // The click travels through two bindings: Go calls Toggler.Show, which activates Panel, whose
  // onActivate enables the Probe on Timer. All of it happens in the input phase of one step.
  ASSERT_TRUE(
      load(R"({"name": "Ctl", "scripts": [{"type": "Toggler", "fields": {"target": "Panel"}}]},
          {"name": "Go", "components": {"Button": {"onClick": "Ctl/Toggler.Show"}}},
          {"name": "Stop", "components": {"Button": {"onClick": {"disable": "Timer/Probe"}}}},
          {"name": "Panel", "active": false,
           "components": {"Events": {"onActivate": {"enable": "Timer/Probe"}}}},
          {"name": "Timer", "scripts": [{"type": "Probe", "enabled": false,
                                          "fields": {"label": "t"}}]})"));
  world_.step();
  // A disabled script is loaded but gets no begin and no frame step, even after a further step.
  EXPECT_THAT(take(), ElementsAre("t:load"));
  clicks_.button = at("Go");
  world_.step();
  EXPECT_THAT(take(), ElementsAre("t:begin", "t:frame", "t:after"));
  clicks_.button = at("Stop");
  world_.step();
  // The click is handled before the frame steps, so the script switched off by it no longer gets
  // this frame's.
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(SceneEventsTest, VolumeAndParticleEventsRunTheirActionsAfterTheObjectsScriptsWhenTheyPass) {
  struct Case {
    const char* what;
    // The members of the Zone's Events object, spliced as raw JSON into the scene text below.
    const char* events;
    PhysicsEvent::Kind kind;
    const char* other;
    bool runs;
  };
  // The cases pair up: each filter, enterTag or particleFrom, is tried with an object that passes
  // and one that does not, and the remaining cases send an event of the wrong kind for the
  // binding.
  const Case cases[] = {
      {"anything entering", R"("onEnter": "HUD/Probe.Ping")", PhysicsEvent::Kind::Enter, "Cone",
       true},
      {"the tagged one entering", R"("onEnter": "HUD/Probe.Ping", "enterTag": "Player")",
       PhysicsEvent::Kind::Enter, "Truck", true},
      {"another entering", R"("onEnter": "HUD/Probe.Ping", "enterTag": "Player")",
       PhysicsEvent::Kind::Enter, "Cone", false},
      {"leaving is no entering", R"("onEnter": "HUD/Probe.Ping")", PhysicsEvent::Kind::Exit,
       "Truck", false},
      {"a solid hit is no entering", R"("onEnter": "HUD/Probe.Ping")", PhysicsEvent::Kind::Hit,
       "Truck", false},
      {"any particles", R"("onParticleHit": "HUD/Probe.Ping")", PhysicsEvent::Kind::Particle,
       "hose", true},
      {"particles of the named holder",
       R"("onParticleHit": "HUD/Probe.Ping", "particleFrom": "fire")", PhysicsEvent::Kind::Particle,
       "fire", true},
      {"particles of another holder",
       R"("onParticleHit": "HUD/Probe.Ping", "particleFrom": "fire")", PhysicsEvent::Kind::Particle,
       "hose", false},
      {"entering is no particle hit", R"("onParticleHit": "HUD/Probe.Ping")",
       PhysicsEvent::Kind::Enter, "fire", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case loads the scene anew, so no event or count is carried over from the case before
    // it.
    ASSERT_TRUE(load(
        std::string(R"({"name": "HUD", "scripts": [{"type": "Probe", "fields": {"label": "hud"}}]},
          {"name": "Truck", "tag": "Player"}, {"name": "Cone"}, {"name": "fire"}, {"name": "hose"},
          {"name": "Zone", "scripts": [{"type": "Probe", "fields": {"label": "zone"}}],
           "components": {"Events": {)") +
        c.events + "}}}"));
    // Drops what the load wrote, so that index 0 below is the first entry of the step with the
    // event.
    take();
    enter("Zone", c.other, c.kind);
    world_.step();
    std::vector<std::string> j = take();
    // The zone's own script has the event first; the frame steps follow the physics phase.
    auto ping = std::find(j.begin(), j.end(), "hud:ping");
    EXPECT_EQ(ping != j.end(), c.runs) << ::testing::PrintToString(j);
    if (c.runs) {
      // Guards the j.begin() + 1 and j[0] below, which need at least one entry.
      ASSERT_GE(j.size(), 1u);
      EXPECT_EQ(ping, j.begin() + 1) << ::testing::PrintToString(j);
      // rfind with position 0 can match only at the start, so this asks whether the entry begins
      // with "zone:".
      EXPECT_EQ(j[0].rfind("zone:", 0), 0u) << ::testing::PrintToString(j);
    }
  }
}

TEST_F(SceneEventsTest, MaxRunsLimitsEachEventPerObjectAndACopyStartsAfresh) {
  ASSERT_TRUE(load(R"({"name": "Truck", "tag": "Player"},
          {"name": "Coin", "scripts": [{"type": "Probe", "fields": {"label": "coin"}}],
           "components": {"Events": {"onEnter": "Coin/Probe.Ping",
                                     "onActivate": {"call": "Coin/Probe.Add", "arg": 1},
                                     "maxRuns": 2}}})"));
  // These two count in the journal without emptying it, unlike take(), so their numbers are totals
  // since the load.
  auto pings = [&] { return std::count(journal_.begin(), journal_.end(), "coin:ping"); };
  auto adds = [&] { return std::count(journal_.begin(), journal_.end(), "coin:add 1"); };
  EXPECT_EQ(adds(), 1) << "activated with the scene";
  for (int i = 0; i < 3; ++i) {
    enter("Coin", "Truck");
    world_.step();
  }
  EXPECT_EQ(pings(), 2) << "the second entry runs them, the third does not";
  // With the activation at load these make three; the limit of 2 lets the first of them run and
  // stops the second.
  for (int i = 0; i < 2; ++i) {
    at("Coin").setActive(false);
    at("Coin").setActive(true);
  }
  EXPECT_EQ(adds(), 2) << "activations are counted apart from entries";
  take();

  // The copy is made from an active object and so activates at once; it still carries the label
  // "coin" at that point.
  SceneObject copy(&world_, world_.copy(at("Coin").id(), {}));
  EXPECT_THAT(take(), ElementsAre("coin:load", "coin:add 1")) << "the copy activates afresh";
  // Relabelled so that the journal tells the copy's probe from the original's when both are
  // entered in the same step.
  static_cast<Probe*>(copy.scriptAt(0))->label = "copy";
  enter("Coin", "Truck");
  // Queued directly because enter() looks its objects up by path, while the copy is held by its
  // handle.
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Enter, copy, at("Truck")});
  world_.step();
  std::vector<std::string> j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "copy:ping"), 1)
      << "the copy enters afresh, on its own probe: " << ::testing::PrintToString(j);
  EXPECT_EQ(std::count(j.begin(), j.end(), "coin:ping"), 0) << "the original stays spent";
}

// A fire that takes three hits: each hit runs its actions, the third then puts it out and
// lights the next one, once; a copy of the fire (as a spawner makes) goes out on its own.
TEST_F(SceneEventsTest, ActionsOnObjectsAndTheSpentListAfterTheLastAllowedRun) {
  ASSERT_TRUE(load(R"({"name": "Hose"},
          {"name": "HUD", "scripts": [{"type": "Probe", "fields": {"label": "hud"}}]},
          {"name": "Fire1", "components": {"Events": {
             "onParticleHit": "HUD/Probe.Ping", "maxRuns": 3,
             "onSpent": [{"deactivate": "Fire1"}, {"activate": "Fire2"}, {"destroy": "Smoke"}]}}},
          {"name": "Fire2", "active": false},
          {"name": "Smoke"})"));
  take();
  // Two hits leave the count one short of maxRuns 3, so onSpent must not have run yet.
  for (int i = 0; i < 2; ++i) {
    enter("Fire1", "Hose", PhysicsEvent::Kind::Particle);
    world_.step();
  }
  EXPECT_TRUE(at("Fire1").activeSelf()) << "two hits of three";
  EXPECT_FALSE(at("Fire2").activeSelf());
  enter("Fire1", "Hose", PhysicsEvent::Kind::Particle);
  world_.step();
  // The third hit runs its own action as well as the spent list: three hits give three pings, not
  // two.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "hud:ping"), 3);
  EXPECT_FALSE(at("Fire1").activeSelf()) << "out after its third hit";
  EXPECT_TRUE(at("Fire2").activeSelf()) << "and the next one lit";
  // Uses findPath, whose result can be unset, because the object is expected to be gone.
  EXPECT_FALSE(world_.findPath("Smoke").isSet()) << "its smoke gone";

  // Puts the scene back to one fire lit and the next one out, so that the checks below can only
  // pass through the copy's own spent list.
  at("Fire2").setActive(false);
  at("Fire1").setActive(true);
  SceneObject copy(&world_, world_.copy(at("Fire1").id(), {}));
  // Fire1 has used up its three runs, yet the copy needs three hits of its own, as its count
  // starts at zero.
  for (int i = 0; i < 3; ++i) {
    world_.queuePhysicsEvent({PhysicsEvent::Kind::Particle, copy, at("Hose")});
    world_.step();
  }
  // "Fire1" in the copied spent list now means the copy itself, whereas "Fire2", which lies
  // outside what was copied, still means the same object as before.
  EXPECT_FALSE(copy.activeSelf()) << "the copy's own self goes out";
  EXPECT_TRUE(at("Fire1").activeSelf()) << "not the fire it was copied from";
  EXPECT_TRUE(at("Fire2").activeSelf());
}

TEST_F(SceneEventsTest, AnActivationThatActivatesItselfStopsAtTheDepthLimitWithOneLine) {
  ASSERT_TRUE(
      load(R"({"name": "Loop", "scripts": [{"type": "Toggler", "fields": {"target": "Loop"}}],
           "components": {"Events": {"onActivate": "Loop/Toggler.Flip"}}},
          {"name": "A", "scripts": [{"type": "Probe", "fields": {"label": "a"}}]})"));
  // The activation at load runs the first Flip, and each Flip activates Loop again from within, so
  // the calls nest until the sixteenth, where the limit ends the chain.
  EXPECT_EQ(Toggler::flips, 16);
  EXPECT_EQ(countContaining(log_.lines(), "set each other off 16 deep"), 1)
      << ::testing::PrintToString(log_.lines());
  EXPECT_THAT(take(), ElementsAre("a:load", "a:begin", "a:frame", "a:after"))
      << "the scene plays on";
  // Starts a second runaway by hand. The log still holds the first line, so the total expected
  // below is 2.
  at("Loop").setActive(false);
  at("Loop").setActive(true);
  EXPECT_EQ(countContaining(log_.lines(), "set each other off"), 2) << "each runaway is told";
}

TEST_F(SceneEventsTest, BadBindingsAndCountsAreFaultsNamingTheirPlace) {
  struct Case {
    // Spliced into the "components" of object A, the only object in the scene, so every pointer
    // starts with /objects/0/components.
    const char* components;
    const char* pointer;
    const char* message;
  };
  // A fault in a list of bindings points at the element, as in onActivate/1 for the second; a
  // binding written without a list is named by its event alone.
  const Case cases[] = {
      {R"("Events": {"onActivate": ["A/Probe.Ping", {"enable": "A/Timer"}]})",
       "/objects/0/components/Events/onActivate/1",
       "object 'A', Events: enable: object 'A' has no script Timer to switch"},
      {R"("Button": {"onClick": {"disable": "A/Timer"}})", "/objects/0/components/Button/onClick",
       "object 'A', Button: disable: object 'A' has no script Timer to switch"},
      {R"("Events": {"onEnter": {"enable": "Nowhere/Probe"}})",
       "/objects/0/components/Events/onEnter", "enable: no object at 'Nowhere'"},
      {R"("Events": {"onEnter": {"enable": "Probe"}})", "/objects/0/components/Events/onEnter",
       "\"enable\" takes \"path/Script\""},
      {R"("Events": {"onParticleHit": "A/Probe.Pong"})",
       "/objects/0/components/Events/onParticleHit", "Probe has no operation 'Pong'"},
      {R"("Events": {"onEnter": {"switch": "A/Probe"}})", "/objects/0/components/Events/onEnter",
       "a binding is \"path/Script.Operation\""},
      {R"("Events": {"onSpent": {"activate": "Nowhere"}})", "/objects/0/components/Events/onSpent",
       "activate: no object at 'Nowhere'"},
      {R"("Events": {"onSpent": {"destroy": 3}})", "/objects/0/components/Events/onSpent",
       "\"destroy\" takes \"path\", not an integer"},
      {R"("Events": {"maxRuns": -1})", "/objects/0/components/Events/maxRuns",
       "'maxRuns' must be at least 0, not -1"},
      {R"("Events": {"maxRuns": 1.5})", "/objects/0/components/Events/maxRuns",
       "'maxRuns' takes a whole number"},
      {R"("Events": {"maxRuns": 5000000000})", "/objects/0/components/Events/maxRuns",
       "'maxRuns' takes whole numbers from -2147483648 to 2147483647, not 5000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    std::vector<std::string> faults =
        faultsOf(std::string(R"({"name": "A", "scripts": [{"type": "Probe"}], "components": {)") +
                 c.components + "}}");
    // Exactly one fault is wanted: a bad binding must not bring further complaints after it.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    // The colon and space after the pointer make it match in full, so a fault that points deeper,
    // such as at onEnter/0, would fail here.
    EXPECT_THAT(faults[0], HasSubstr("s.json: " + std::string(c.pointer) + ": "));
    EXPECT_THAT(faults[0], HasSubstr(c.message));
  }
}

TEST_F(SceneEventsTest, TheDumpShowsTheBindingsAsTheSceneWroteThem) {
  ASSERT_TRUE(load(R"({"name": "A", "scripts": [{"type": "Probe"}],
           "components": {"Events": {"onActivate": [{"call": "A/Probe.Add", "arg": 3},
                                                    {"enable": "A/Probe"}],
                                     "onEnter": "A/Probe.Ping", "enterTag": "Player",
                                     "maxRuns": 1}}})"));
  nlohmann::json events = objectState(world_, at("A"))["components"]["Events"];
  // An operation is shown with its argument in brackets, a switch as its verb followed by the
  // path.
  EXPECT_EQ(events["onActivate"], nlohmann::json({"A/Probe.Add(3)", "enable A/Probe"}));
  // A binding written as a lone string is dumped as a list of one.
  EXPECT_EQ(events["onEnter"], nlohmann::json({"A/Probe.Ping"}));
  // An event the scene did not bind is still present, as an empty list.
  EXPECT_EQ(events["onParticleHit"], nlohmann::json::array());
  EXPECT_EQ(events["enterTag"], "Player");
  EXPECT_EQ(events["maxRuns"], 1);
}
