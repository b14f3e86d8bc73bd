#include "WorldFixture.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Waits then notes, as a routine of the probe.
Routine waitThenPing(Probe& p, float seconds) {
  p.note("start");
  co_await waitSeconds(seconds);
  p.note("woke");
}

Routine frameByFrame(Probe& p, int frames) {
  for (int i = 0; i < frames; ++i) {
    p.note("step " + std::to_string(i));
    co_await nextFrame();
  }
  p.note("done");
}
}  // namespace

class SchedulerTest : public WorldTest {
 protected:
  // The frame (1-based) in which the probe first noted `what`, or 0.
  int frameOf(const std::string& what, int maxFrames) {
    for (int f = 1; f <= maxFrames; ++f) {
      take();
      world_.step();
      for (const auto& e : take())
        if (e == what) return f;
    }
    return 0;
  }
};

TEST_F(SchedulerTest, TimedCallRunsAfterScaledSeconds) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  p->invoke("Ping", 2.0f);
  // 2 s at 60 frames per second: the 120th frame.
  EXPECT_EQ(frameOf("p:ping", 200), 120);
}

TEST_F(SchedulerTest, TimedCallsStandStillAtScaleZeroAndStretchBelowOne) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  world_.clock().setTimeScale(0.0f);
  p->invoke("Ping", 0.5f);
  EXPECT_EQ(frameOf("p:ping", 300), 0);
  world_.clock().setTimeScale(0.5f);
  EXPECT_EQ(frameOf("p:ping", 300), 60);
}

// With a frame of 1/64 s every sum of frames is exact, so a call or a wait due on a frame
// boundary is due exactly then; it runs in that frame, not the next. At time scale 0 time never
// passes, so what is due now must run now or never.
TEST_F(SchedulerTest, CallsAndWaitsDueExactlyOnAFrameRunInThatFrame) {
  struct Case {
    float scale;
    float delay;
    int frame;
  } cases[] = {{1.0f, 3.0f / 64.0f, 3}, {0.5f, 2.0f / 64.0f, 4}, {0.0f, 0.0f, 1}};
  world_.clock().setFrameSeconds(1.0f / 64.0f);
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  for (const Case& c : cases) {
    world_.clock().setTimeScale(c.scale);
    p->invoke("Ping", c.delay);
    EXPECT_EQ(frameOf("p:ping", 10), c.frame) << "call, scale " << c.scale;
    p->startRoutine(waitThenPing(*p, c.delay));
    EXPECT_EQ(frameOf("p:woke", 10), c.frame) << "routine, scale " << c.scale;
  }
}

// Calls itself again at once, each time it runs.
class Repeater : public GameScript {
 public:
  int runs = 0;
  void Again() {
    ++runs;
    invoke("Again", 0.0f);
  }
  static void describe(TypeBuilder<Repeater>& t) { t.op("Again", &Repeater::Again); }
};

TEST_F(SchedulerTest, CallQueuedWhileCallsRunWaitsForTheNextFrame) {
  ScriptType t = describeScript<Repeater>("Repeater");
  SceneObject o = world_.createObject("O");
  auto* r = world_.addScript<Repeater>(o, t);
  world_.invoke(*r, "Again", 0.0f);
  for (int frame = 1; frame <= 3; ++frame) {
    steps(1);
    EXPECT_EQ(r->runs, frame);
  }
}

TEST_F(SchedulerTest, UnknownOperationIsLoggedAndNothingRuns) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  log_.clear();
  p->invoke("Nope", 0.0f);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("'Nope'"), std::string::npos);
  EXPECT_EQ(world_.scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, EqualTimesRunFirstInFirstOut) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  p->invoke("Ping", 1.0f);
  p->invoke("Add", 1.0f);
  take();
  steps(60);
  auto events = take();
  std::vector<std::string> calls;
  for (auto& e : events)
    if (e == "p:ping" || e.rfind("p:add", 0) == 0) calls.push_back(e);
  EXPECT_THAT(calls, ElementsAre("p:ping", "p:add 0"));
}

TEST_F(SchedulerTest, TimedCallIsCancelledWithItsObjectButNotByDeactivation) {
  SceneObject a = world_.createObject("A");
  SceneObject b = world_.createObject("B");
  addProbe(a, "a")->invoke("Ping", 0.1f);
  addProbe(b, "b")->invoke("Ping", 0.1f);
  a.setActive(false);
  b.destroy();
  take();
  steps(10);
  std::vector<std::string> pings;
  for (const auto& e : take())
    if (e.ends_with(":ping")) pings.push_back(e);
  EXPECT_THAT(pings, ElementsAre("a:ping"));
}

TEST_F(SchedulerTest, RoutineFirstStepRunsAtOnceAndWaitsOnScaledTime) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  take();
  p->startRoutine(waitThenPing(*p, 1.0f));
  EXPECT_THAT(take(), ElementsAre("p:start"));
  world_.clock().setTimeScale(0.0f);
  steps(100);
  take();
  world_.clock().setTimeScale(0.5f);
  EXPECT_EQ(frameOf("p:woke", 300), 120);
  EXPECT_EQ(world_.scheduler().liveRoutines(), 0u);
}

TEST_F(SchedulerTest, FrameWaitResumesEveryFrameEvenAtScaleZero) {
  SceneObject o = world_.createObject("O");
  Probe* p = addProbe(o, "p");
  world_.clock().setTimeScale(0.0f);
  take();
  p->startRoutine(frameByFrame(*p, 2));
  EXPECT_THAT(take(), ElementsAre("p:step 0"));
  steps(1);
  EXPECT_THAT(take(), ElementsAre("p:begin", "p:frame", "p:step 1", "p:after"));
  steps(1);
  EXPECT_THAT(take(), ElementsAre("p:frame", "p:done", "p:after"));
}

// Starts a routine from its first OnFrame; the routine notes the frame of each step.
class StartsInFrame : public GameScript {
 public:
  bool bySeconds = false;  // waits 0 s instead of one frame
  std::vector<long> stepFrames;
  void OnFrame() override {
    if (!started_) startRoutine(bySeconds ? run(waitSeconds(0.0f)) : run(nextFrame()));
    started_ = true;
  }
  // One kind of wait per routine: clang 14 crashes at -O2 splitting a loop that awaits two.
  template <class Wait>
  Routine run(Wait wait) {
    for (int k = 0; k < 3; ++k) {
      stepFrames.push_back(time().frameCount());
      co_await wait;
    }
  }

 private:
  bool started_ = false;
};

// The routine phase of a frame comes after OnFrame: a wait queued there ends in the next
// frame, not a few phases later in the same one.
TEST_F(SchedulerTest, WaitQueuedDuringAFrameEndsInTheNextFrame) {
  ScriptType t = describeScript<StartsInFrame>("StartsInFrame");
  for (bool bySeconds : {false, true}) {
    SceneObject o = world_.createObject("O");
    auto* s = world_.addScript<StartsInFrame>(o, t);
    s->bySeconds = bySeconds;
    long first = world_.clock().frameCount() + 1;
    steps(4);
    EXPECT_THAT(s->stepFrames, ElementsAre(first, first + 1, first + 2))
        << (bySeconds ? "0 s wait" : "frame wait");
    EXPECT_EQ(world_.scheduler().liveRoutines(), 0u);
  }
}

TEST_F(SchedulerTest, RoutinesEndWithTheirObjectOrAnAncestor) {
  SceneObject parent = world_.createObject("P");
  SceneObject child = world_.createObject("C", parent);
  Probe* p = addProbe(child, "c");
  p->startRoutine(frameByFrame(*p, 100));
  p->startRoutine(waitThenPing(*p, 0.5f));
  EXPECT_EQ(world_.scheduler().liveRoutines(), 2u);
  parent.setActive(false);
  EXPECT_EQ(world_.scheduler().liveRoutines(), 0u);
  parent.setActive(true);
  take();
  steps(60);
  for (const auto& e : take())
    EXPECT_EQ(e.find("step"), std::string::npos) << e;

  p->startRoutine(frameByFrame(*p, 100));
  child.destroy();
  steps(1);
  EXPECT_EQ(world_.scheduler().liveRoutines(), 0u);
}

// A routine that deactivates its own object mid-step must not be resumed again.
class SelfStopper : public GameScript {
 public:
  int steps = 0;
  void OnBegin() override { startRoutine(run()); }
  Routine run() {
    for (;;) {
      ++steps;
      if (steps == 3) object().setActive(false);
      co_await nextFrame();
    }
  }
};

TEST_F(SchedulerTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  ScriptType t = describeScript<SelfStopper>("SelfStopper");
  SceneObject o = world_.createObject("O");
  auto* s = world_.addScript<SelfStopper>(o, t);
  steps(10);
  EXPECT_EQ(s->steps, 3);
  EXPECT_EQ(world_.scheduler().liveRoutines(), 0u);
}

// Two scripts write the time scale each frame; the later one in scene order wins.
class ScaleWriter : public GameScript {
 public:
  float scale = 1.0f;
  void OnFrame() override { time().setTimeScale(scale); }
};

TEST_F(SchedulerTest, LastTimeScaleWriteOfAFrameDecidesTheNext) {
  ScriptType t = describeScript<ScaleWriter>("ScaleWriter");
  SceneObject a = world_.createObject("A");
  SceneObject b = world_.createObject("B");
  world_.addScript<ScaleWriter>(a, t)->scale = 0.0f;
  world_.addScript<ScaleWriter>(b, t)->scale = 1.0f;
  steps(2);
  EXPECT_FLOAT_EQ(world_.clock().deltaTime(), 1.0f / 60.0f);
  world_.findPath("B").script<ScaleWriter>()->scale = 0.0f;
  steps(1);
  EXPECT_FLOAT_EQ(world_.clock().deltaTime(), 1.0f / 60.0f) << "this frame already ran";
  steps(1);
  EXPECT_EQ(world_.clock().deltaTime(), 0.0f);
  float t0 = world_.clock().time();
  steps(5);
  EXPECT_EQ(world_.clock().time(), t0);
}
