/*
 * Checks how a world runs its objects and scripts: the order of load, begin, frame and after
 * events, activation, deferred destruction, copies, lookups, physics events, button clicks, kept
 * poses and the list of changed objects. Most event tests attach a Probe, which records what it
 * receives; take() returns the records and empties them, so each check sees only what happened
 * since the last one. Objects are reached through handles holding a slot index and a generation,
 * and several tests free a slot and fill it again to show that old handles and old data don't
 * reach the new object.
 */
#include <functional>

#include "WorldFixture.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(WorldTest, EventsRunInFrameOrderAndSceneOrder) {
  SceneObject a = world_.createObject("A");
  SceneObject b = world_.createObject("B");
  addProbe(a, "a");
  addProbe(b, "b");
  // Load runs as the script is added, before any step. The other events need a frame.
  EXPECT_THAT(take(), ElementsAre("a:load", "b:load"));
  steps(2);
  // Each kind of event goes through all objects before the next kind starts, so b begins before a
  // gets its first frame event. The second step has no begin.
  EXPECT_THAT(take(), ElementsAre("a:begin", "b:begin", "a:frame", "b:frame", "a:after", "b:after",
                                  "a:frame", "b:frame", "a:after", "b:after"));
}

TEST_F(WorldTest, SwitchedOffScriptGetsNoFrameEventsAndBeginsOnceWhenSwitchedOn) {
  SceneObject a = world_.createObject("A");
  Probe* p = addProbe(a, "a");
  p->setEnabled(false);
  // Drops the load event, which came before the script was switched off.
  take();
  steps(2);
  EXPECT_THAT(take(), IsEmpty());
  p->setEnabled(true);
  // The begin missed while the script was off is made up in its first frame switched on. It is not
  // repeated after the second switch, below.
  steps(1);
  EXPECT_THAT(take(), ElementsAre("a:begin", "a:frame", "a:after"));
  p->setEnabled(false);
  steps(1);
  p->setEnabled(true);
  steps(1);
  EXPECT_THAT(take(), ElementsAre("a:frame", "a:after"));
}

TEST_F(WorldTest, InactiveParentHidesChildrenAndLoadWaitsForFirstActivation) {
  // The last argument creates the parent inactive. The child's own switch stays on, so activeSelf
  // and activeInHierarchy differ.
  SceneObject parent = world_.createObject("P", {}, false);
  SceneObject child = world_.createObject("C", parent);
  addProbe(child, "c");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  steps(1);
  EXPECT_THAT(take(), IsEmpty());
  parent.setActive(true);
  // Load comes from within setActive, without waiting for a step; begin still waits for the next
  // frame.
  EXPECT_THAT(take(), ElementsAre("c:load"));
  steps(1);
  EXPECT_THAT(take(), ElementsAre("c:begin", "c:frame", "c:after"));
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_THAT(take(), IsEmpty()) << "OnLoad runs once";
}

// Deactivates another object from inside its own frame step.
class Switcher : public GameScript {
 public:
  SceneObject target;
  void OnFrame() override { target.setActive(false); }
};

TEST_F(WorldTest, ObjectDeactivatedEarlierInTheFrameGetsNoFrameEvent) {
  ScriptType switcherType = describeScript<Switcher>("Switcher");
  // The order matters: S is created and given its script before V, so its frame event comes first
  // and can switch V off in time.
  SceneObject s = world_.createObject("S");
  SceneObject victim = world_.createObject("V");
  world_.addScript<Switcher>(s, switcherType)->target = victim;
  addProbe(victim, "v");
  take();
  steps(1);
  // V still begins, because the begin events of all objects run before the first frame event. Its
  // frame and after events are both gone.
  EXPECT_THAT(take(), ElementsAre("v:begin"));
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameAndStaleHandlesOnlyLog) {
  SceneObject parent = world_.createObject("Truck");
  world_.setTag(parent, "Player");
  SceneObject child = world_.createObject("Wheel", parent);
  parent.destroy();
  // The rest of the frame still reads it.
  EXPECT_TRUE(parent.alive());
  EXPECT_EQ(parent.name(), "Truck");
  EXPECT_EQ(parent.tag(), "Player");
  steps(1);
  EXPECT_FALSE(parent.alive());
  EXPECT_FALSE(child.alive());
  log_.clear();
  // Each call through a stale handle does nothing but write one line, which still names the
  // destroyed object.
  parent.setActive(false);
  parent.setPosition({1, 2, 3});
  ASSERT_EQ(log_.lines().size(), 2u);
  EXPECT_NE(log_.lines()[0].find("'Truck'"), std::string::npos);
  // A new object in the reused slot is not reachable through the old handle.
  SceneObject fresh = world_.createObject("Hose");
  // Two slots were freed, the truck's and the wheel's, and two objects are made to fill them. The
  // test doesn't depend on which of them gets the wheel's slot.
  SceneObject fresh2 = world_.createObject("Ladder");
  ASSERT_TRUE(fresh.id().index == child.id().index || fresh2.id().index == child.id().index);
  EXPECT_FALSE(child.alive());
  log_.clear();
  // The index now belongs to a living object; only the generation tells the handles apart. Without
  // that check this call would switch off Hose or Ladder.
  child.setActive(false);
  EXPECT_TRUE(fresh.activeSelf() && fresh2.activeSelf());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("'Wheel'"), std::string::npos);
}

// Every level load destroys a few hundred objects: the names kept for stale handles must not
// pile up for ever, yet a handle to a recently destroyed object is still named.
TEST_F(WorldTest, StaleHandlesNameRecentObjectsButLongGoneNamesAreNotKeptForEver) {
  SceneObject first = world_.createObject("First");
  first.destroy();
  steps(1);
  SceneObject last;
  // Each new object takes the slot just freed, burying the name before it.
  for (int i = 0; i < 5000; ++i) {
    last = world_.createObject("Crate" + std::to_string(i));
    last.destroy();
    // Destruction happens at the end of the frame, so the slot is free for the next crate only
    // after this step.
    steps(1);
  }
  // Puts a living object into the last crate's slot, so the name in the log can't simply be read
  // from the slot.
  SceneObject next = world_.createObject("Next");
  ASSERT_EQ(next.id().index, last.id().index) << "the slot is reused, so its name is buried";
  log_.clear();
  last.setActive(false);
  first.setActive(false);
  ASSERT_EQ(log_.lines().size(), 2u);
  EXPECT_NE(log_.lines()[0].find("'Crate4999'"), std::string::npos) << log_.lines()[0];
  // After thousands of later burials the first name has been dropped, and the log shows a question
  // mark in its place.
  EXPECT_NE(log_.lines()[1].find("'?'"), std::string::npos) << log_.lines()[1];
}

TEST_F(WorldTest, ScriptRefToDestroyedObjectIsNull) {
  SceneObject a = world_.createObject("A");
  SceneObject b = world_.createObject("B");
  Probe* pa = addProbe(a, "a");
  Probe* pb = addProbe(b, "b");
  // The reference holds the object's handle beside the script pointer, which lets get() find out
  // that the object is gone.
  pa->peer = ScriptRef<Probe>(b, pb);
  EXPECT_EQ(pa->peer.get(), pb);
  b.destroy();
  steps(1);
  log_.clear();
  // Asking for the dead script returns null and logs one line; pb itself is not touched again.
  EXPECT_EQ(pa->peer.get(), nullptr);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(WorldTest, HierarchyLookupsAndPoses) {
  SceneObject hud = world_.createObject("HUD");
  SceneObject dialogs = world_.createObject("Dialogs", hud);
  SceneObject pause = world_.createObject("Pause", dialogs);
  EXPECT_EQ(world_.findPath("HUD/Dialogs/Pause"), pause);
  EXPECT_EQ(hud.find("Dialogs/Pause"), pause);
  EXPECT_EQ(dialogs.child(0), pause);
  EXPECT_EQ(pause.path(), "HUD/Dialogs/Pause");
  EXPECT_FALSE(world_.findPath("HUD/Nope").isSet());
  // Cleared so that only the lookup of the child out of range is counted.
  log_.clear();
  EXPECT_FALSE(dialogs.child(3).isSet());
  EXPECT_EQ(log_.lines().size(), 1u);

  hud.setPosition({10, 0, 0});
  hud.setEulerAngles({0, 90, 0});
  dialogs.setLocalPosition({0, 0, 1});
  Vec3 p = dialogs.position();
  // The parent stands at x 10 turned by 90 degrees, which takes the child's local z of 1 to world
  // x, so 10 + 1 gives 11 and z is 0.
  EXPECT_NEAR(p.x, 11.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  dialogs.setPosition({10, 5, 0});
  // Setting a world position works back to a local one. The parent's turn is about the vertical
  // and it stands at height 0, so the height of 5 passes through unchanged.
  EXPECT_NEAR(dialogs.localPosition().y, 5.0f, 1e-5f);
  hud.translate({0, 0, 2});  // forward is +x after the turn
  EXPECT_NEAR(hud.position().x, 12.0f, 1e-5f);
}

TEST_F(WorldTest, CopyTakesChildrenScriptsAndRemapsInnerReferences) {
  SceneObject coin = world_.createObject("Coin");
  world_.setTag(coin, "Coin");
  SceneObject sparkle = world_.createObject("Sparkle", coin);
  SceneObject outside = world_.createObject("Outside");
  Probe* p = addProbe(coin, "coin");
  // One reference points within the copied tree and the other, on the child, points out of it, so
  // the two rules are tested apart.
  p->target = sparkle;
  Probe* q = addProbe(sparkle, "sparkle");
  q->target = outside;
  take();
  SceneObject copy = coin.copy({5, 0, 0}, Quat::identity());
  // The copies load within copy() itself, parent before child, without a step.
  EXPECT_THAT(take(), ElementsAre("coin:load", "sparkle:load"));
  EXPECT_EQ(copy.name(), "Coin");
  EXPECT_EQ(copy.tag(), "Coin");
  EXPECT_EQ(copy.position().x, 5.0f);
  ASSERT_EQ(copy.childCount(), 1);
  auto* cp = copy.script<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, p);
  EXPECT_EQ(cp->target, copy.child(0)) << "inner reference follows the copy";
  EXPECT_EQ(copy.child(0).script<Probe>()->target, outside) << "outer reference stays";
  // Copies join the end of the scene order and start next frame.
  steps(1);
  auto events = take();
  EXPECT_EQ(events.front(), "coin:begin");
  // Four scripts, two originals and two copies, each with begin, frame and after: 4 x 3 = 12.
  EXPECT_EQ(events.size(), 12u);
}

TEST_F(WorldTest, FindWithTagSkipsInactiveObjects) {
  // The inactive object is created and tagged first, so a search that took the first match would
  // return it.
  SceneObject a = world_.createObject("A", {}, false);
  world_.setTag(a, "Canvas");
  SceneObject b = world_.createObject("B");
  world_.setTag(b, "Canvas");
  EXPECT_EQ(world_.findWithTag("Canvas"), b);
  EXPECT_FALSE(world_.findWithTag("None").isSet());
}

TEST_F(WorldTest, PhysicsEventsReachScriptsOfActiveObjectsInOrder) {
  SceneObject truck = world_.createObject("Truck");
  SceneObject corner = world_.createObject("Corner");
  addProbe(truck, "t");
  take();
  // The events wait in a queue until the step, where they are delivered after begin and before
  // frame, in the order they were queued whatever their kind.
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Enter, truck, corner});
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Hit, truck, corner});
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Exit, truck, corner});
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Particle, truck, corner});
  steps(1);
  EXPECT_THAT(take(), ElementsAre("t:begin", "t:enter Corner", "t:hit Corner", "t:exit Corner",
                                  "t:particle Corner", "t:frame", "t:after"));
  // Only the truck has a probe. While it is inactive the queued event reaches no script, and its
  // frame events stop as well.
  truck.setActive(false);
  world_.queuePhysicsEvent({PhysicsEvent::Kind::Enter, truck, corner});
  steps(1);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(WorldTest, ButtonClickRunsBindingsOnlyWhenActiveAndInteractable) {
  SceneObject hud = world_.createObject("HUD");
  Probe* p = addProbe(hud, "hud");
  SceneObject ok = world_.createObject("OK", hud);
  ObjectComponents* c = world_.components(ok);
  c->set(ButtonData{});
  // The binding names the script to call, one of its operations and the argument. The script sits
  // on the HUD, not on the button.
  c->onClick.push_back({ScriptLink{hud, p}, probeType_.op("Add"), 3});
  take();
  EXPECT_TRUE(world_.click(ok));
  EXPECT_THAT(take(), ElementsAre("hud:add 3"));
  // Either switch alone blocks the click: here the button is active but not interactable, further
  // down it is interactable but inactive.
  Button(ok).setInteractable(false);
  EXPECT_FALSE(world_.click(ok));
  Button(ok).setInteractable(true);
  ok.setActive(false);
  EXPECT_FALSE(world_.click(ok));
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_TRUE(world_.call(hud, "Probe.Ping", 0));
  // A direct call names type and operation. If either is unknown it returns false and runs
  // nothing, as the single ping recorded shows.
  EXPECT_FALSE(world_.call(hud, "Probe.Nope", 0));
  EXPECT_FALSE(world_.call(hud, "Other.Ping", 0));
  EXPECT_THAT(take(), ElementsAre("hud:ping"));
}

TEST_F(WorldTest, ImageFillIsClampedOnEveryWrite) {
  SceneObject gauge = world_.createObject("Gauge");
  world_.components(gauge)->set(ImageData{});
  Image img(gauge);
  // NaN must come out as empty. It compares false with every number, so clamping by comparisons
  // alone could let it through.
  for (auto [in, out] : std::vector<std::pair<float, float>>{
           {0.5f, 0.5f}, {1.01f, 1.0f}, {-0.01f, 0.0f}, {1e30f, 1.0f}, {NAN, 0.0f}}) {
    img.setFillAmount(in);
    EXPECT_EQ(img.fillAmount(), out) << in;
  }
  // 101 steps of 0.01 from empty pass 1 and stop there.
  img.setFillAmount(0.0f);
  for (int i = 0; i < 101; ++i)
    img.setFillAmount(img.fillAmount() + 0.01f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  log_.clear();
  TextLabel(gauge).setText("x");
  // The gauge has an image but no text, so writing text to it logs one line.
  EXPECT_EQ(log_.lines().size(), 1u) << "a missing component is reported";
}

// The world keeps poses it has worked out. Every object's pose, after each kind of change,
// is bit for bit the pose of a twin built afresh from the same local poses and scales.
TEST_F(WorldTest, KeptPosesFollowEveryChange) {
  SceneObject root = world_.createObject("Root");
  SceneObject arm = world_.createObject("Arm", root);
  SceneObject hand = world_.createObject("Hand", arm);
  SceneObject finger = world_.createObject("Finger", hand);
  SceneObject other = world_.createObject("Other", root);
  root.setPosition({1.0f, 2.0f, 3.0f});
  root.setRotation(angleAxis(30.0f, Vec3::up()));
  // Uneven scales combined with turns at several levels make the order in which the chain is
  // worked out matter to the result.
  arm.setLocalScale({2.0f, 0.5f, 1.5f});
  world_.setLocalPose(arm.id(), {{0.3f, 1.1f, -0.7f}, angleAxis(-20.0f, {1.0f, 0.0f, 0.0f})});
  world_.setLocalPose(hand.id(), {{1.0f, 0.0f, 0.25f}, angleAxis(45.0f, {0.0f, 0.0f, 1.0f})});
  world_.setLocalPose(finger.id(), {{0.1f, 0.2f, 0.3f}, Quat::identity()});
  hand.setLocalScale({0.7f, 1.3f, 0.9f});

  // A twin of `o`'s chain of ancestors, made now: nothing kept yet.
  auto afresh = [&](SceneObject o) {
    std::vector<ObjectId> chain;
    // Walks up to the object without a parent, whose parent id has generation 0. Inserting at the
    // front puts the root first, so each twin can be created under the one before it.
    for (ObjectId at = o.id(); at.generation != 0; at = world_.parent(at))
      chain.insert(chain.begin(), at);
    SceneObject twin;
    for (ObjectId at : chain) {
      twin = world_.createObject("Twin", twin);
      world_.setLocalPose(twin.id(), world_.localPose(at));
      world_.setLocalScale(twin.id(), world_.localScale(at));
    }
    return world_.worldPose(twin.id());
  };
  // Compares with == and not within a tolerance, so a kept pose must come from the same arithmetic
  // as a new one. Reading all five poses here also fills what the world keeps, so the next change
  // meets old poses that it has to replace.
  auto expectFresh = [&](const char* after) {
    for (SceneObject o : {root, arm, hand, finger, other}) {
      Pose kept = world_.worldPose(o.id());
      Pose fresh = afresh(o);
      EXPECT_TRUE(kept.position == fresh.position && kept.rotation == fresh.rotation)
          << o.name() << " after " << after;
    }
  };
  // The first entry changes nothing and checks the starting poses. The others add up and strike at
  // different depths: a change to the root reaches all five objects, one to the finger only
  // itself.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"the root moved",
       [&] {
         root.setPosition({-4.0f, 0.5f, 2.0f});
       }},
      {"the root turned",
       [&] {
         root.setRotation(angleAxis(75.0f, {0.0f, 1.0f, 0.0f}));
       }},
      {"the arm rescaled",
       [&] {
         arm.setLocalScale({1.0f, 3.0f, 0.5f});
       }},
      {"the hand placed in the world",
       [&] {
         hand.setPosition({7.0f, 1.0f, -2.0f});
       }},
      {"the finger's own pose",
       [&] {
         world_.setLocalPose(finger.id(), {{0.0f, 1.0f, 0.0f}, angleAxis(10.0f, Vec3::up())});
       }},
      {"the hand turned in the world",
       [&] {
         hand.setRotation(angleAxis(5.0f, {1.0f, 1.0f, 0.0f}));
       }},
  };
  for (const auto& [after, change] : changes) {
    change();
    expectFresh(after);
  }
  // A copy and an object in a reused slot start with nothing kept.
  SceneObject copy(&world_, world_.copy(arm.id(), {{3.0f, 3.0f, 3.0f}, Quat::identity()}));
  SceneObject copiedFinger(&world_, world_.find(copy.id(), "Hand/Finger"));
  EXPECT_TRUE(world_.worldPose(copiedFinger.id()).position == afresh(copiedFinger).position);
  finger.destroy();
  steps(1);
  SceneObject reborn = world_.createObject("Reborn", hand);
  // The finger's pose was read many times, so its slot held a kept one. The check is worth
  // something only if the new object really takes that slot.
  ASSERT_EQ(reborn.id().index, finger.id().index);
  EXPECT_TRUE(world_.worldPose(reborn.id()).position == afresh(reborn).position);
}

// What the physics mirror relies on to leave resting objects alone: every object whose own
// pose, scale or activity changed is listed once, a destroyed one is not, and an object in a
// reused slot is listed when it changes.
TEST_F(WorldTest, ChangedObjectsAreListedOnceUntilTaken) {
  SceneObject parent = world_.createObject("Parent");
  SceneObject child = world_.createObject("Child", parent);
  SceneObject still = world_.createObject("Still");
  SceneObject doomed = world_.createObject("Doomed");
  std::vector<ObjectId> changed;
  // Empties the list of whatever creating the four objects put there; the result is not checked.
  world_.takeChanged(changed);
  still.setPosition({1.0f, 0.0f, 0.0f});
  world_.takeChanged(changed);
  ASSERT_EQ(changed.size(), 1u);
  // The vector still holds one id from the take before, so finding it empty afterwards shows that
  // each take replaces its contents and doesn't add to them.
  world_.takeChanged(changed);
  EXPECT_TRUE(changed.empty()) << "taken: nothing changed since";

  // Three changes of different kinds to the same object, which must still be listed only once.
  parent.setPosition({1.0f, 2.0f, 3.0f});
  parent.setLocalScale({2.0f, 2.0f, 2.0f});
  parent.setActive(false);
  // The change comes before the destruction, so the object is already listed when it dies and has
  // to drop out again.
  doomed.setPosition({5.0f, 0.0f, 0.0f});
  doomed.destroy();
  steps(1);
  // Takes the destroyed object's slot, still listed from before.
  SceneObject reborn = world_.createObject("Reborn");
  ASSERT_EQ(reborn.id().index, doomed.id().index);
  // If the slot's old entry still marked it as listed, this change could be missed or reported
  // under the dead object's id.
  reborn.setPosition({0.0f, 1.0f, 0.0f});
  world_.takeChanged(changed);
  // The child's activity changed with its parent's; its pose is the parent's to report.
  EXPECT_EQ(changed, (std::vector<ObjectId>{parent.id(), child.id(), reborn.id()}));
}
