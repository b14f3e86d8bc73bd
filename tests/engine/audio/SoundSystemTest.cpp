// The sound system's rules on small worlds: what each loop and one-shot follows.

#include "../physics/PhysicsFixture.hpp"
#include "engine/audio/EngineVoice.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/sound/SoundSystem.hpp"
#include "platform/Widgets.hpp"

namespace {

// A world with ground and a camera at (0, 3, -10), which is where sounds are heard from; the
// distances expected in the tests below are worked out from that position. Each test steps the
// world and looks at the SoundFrame that listen() reports, so no audio is rendered here.
class SoundSystemTest : public PhysicsTest {
 protected:
  SoundSystemTest() {
    ground();
    SceneObject cam = world_.createObject("Cam");
    cam.setPosition({0.0f, 3.0f, -10.0f});
    world_.components(cam)->set(CameraData{});
  }

  // One frame of the world, then what it sounds like.
  const SoundFrame& frame() {
    // The world moves first and is listened to afterwards, so a change made by a test is heard in
    // the very next frame. The result is a reference, and the tests finish reading one frame
    // before they ask for another.
    steps(1);
    return sound_.listen(world_, physics_);
  }
  // Frames until `frames` have gone, the sound heard after each; the last one.
  const SoundFrame& frames(int n) {
    // Runs n - 1 frames here and returns the last one. Shots of the earlier frames are dropped, so
    // a test that adds up shots over time has to call frame() itself.
    for (int i = 1; i < n; ++i)
      frame();
    return frame();
  }
  int shotsOf(const SoundFrame& f, OneShot shot) const {
    return static_cast<int>(
        std::count_if(f.shots.begin(), f.shots.end(),
                      [shot](const SoundFrame::Shot& s) { return s.shot == shot; }));
  }
  SceneObject sirenTruck() {
    SceneObject t = truck();
    world_.components(t)->set(SirenData{});
    return t;
  }

  // Lives as long as the test, because cues depend on what changed since the previous listen. A
  // new one for each frame would have nothing to compare with.
  SoundSystem sound_;
};

TEST_F(SoundSystemTest, TheEngineRisesWithTheTrucksSpeedAndStopsWithItsController) {
  SceneObject t = truck();
  // Thirty frames without input let the truck settle on its suspension before its speed is judged.
  const SoundFrame& still = frames(30);
  ASSERT_TRUE(still.loop(Loop::Engine).on) << "a truck under control idles";
  EXPECT_LT(still.loop(Loop::Engine).speed, 0.02f);
  EXPECT_EQ(still.loop(Loop::Engine).throttle, 0.0f);

  physics_.setDriveInput(1.0f, 0.0f);
  float speed = 0.0f;
  // Starts from the loudness at standstill without throttle, so the first pass of the loop already
  // has to be louder than idling.
  float loud = EngineVoice::loudness(0.0f, 0.0f);
  for (int second = 0; second < 3; ++second) {
    const LoopParams& e = frames(20).loop(Loop::Engine);
    EXPECT_GT(e.speed, speed) << "after " << second << " s of throttle";
    EXPECT_EQ(e.throttle, 1.0f);
    EXPECT_GT(EngineVoice::loudness(e.speed, e.throttle), loud);
    speed = e.speed;
    loud = EngineVoice::loudness(e.speed, e.throttle);
  }
  EXPECT_LE(speed, 1.0f);
  // The truck began near the origin, about 10 from the camera, and has driven since, hence the
  // wide tolerance.
  EXPECT_NEAR(frame().loop(Loop::Engine).distance, 10.0f, 8.0f) << "heard from the camera";

  // The world is still stepped while its time scale is zero, so this shows that the pause itself
  // silences the engine and that it comes back when time runs again.
  world_.clock().setTimeScale(0.0f);
  EXPECT_FALSE(frame().loop(Loop::Engine).on) << "paused";
  world_.clock().setTimeScale(1.0f);
  EXPECT_TRUE(frame().loop(Loop::Engine).on);
  VehicleControl(t).setEnabled(false);
  EXPECT_FALSE(frame().loop(Loop::Engine).on);
}

TEST_F(SoundSystemTest, TheSirenSoundsOnlyWhileItsTruckMovesUnderControl) {
  SceneObject t = sirenTruck();
  EXPECT_FALSE(frames(30).loop(Loop::Siren).on) << "standing";
  physics_.setDriveInput(1.0f, 0.0f);
  EXPECT_TRUE(frames(40).loop(Loop::Siren).on) << "driving";
  physics_.setDriveInput(0.0f, 0.0f);
  // Only one frame follows, so the truck has had no time to stop. Motion without control must not
  // keep the siren going.
  VehicleControl(t).setEnabled(false);
  EXPECT_FALSE(frame().loop(Loop::Siren).on) << "switched off, still rolling";
  VehicleControl(t).setEnabled(true);
  physics_.setDriveInput(-1.0f, 0.0f);
  // A pointer, since a reference could not be moved on to each new frame.
  const SoundFrame* f = &frame();
  // Stops at the first silent frame, so nothing depends on what the truck does if the reverse
  // input goes on after it has stopped. The 600 frames keep a siren that never stops from hanging
  // the test.
  for (int i = 0; i < 600 && f->loop(Loop::Siren).on; ++i)
    f = &frame();
  EXPECT_FALSE(f->loop(Loop::Siren).on) << "braked to a stop";
}

TEST_F(SoundSystemTest, ATruckWithoutASirenDrivesQuietly) {
  truck();
  physics_.setDriveInput(1.0f, 0.0f);
  const SoundFrame& f = frames(60);
  EXPECT_TRUE(f.loop(Loop::Engine).on);
  EXPECT_FALSE(f.loop(Loop::Siren).on);
}

TEST_F(SoundSystemTest, ACrashIsAHardContactOfAVehicleNotItsRestingOnTheGround) {
  truck();
  box("Wall", {0.0f, 1.5f, 18.0f}, {20.0f, 3.0f, 1.0f});
  int crashes = 0;
  // Adds up the shots frame by frame while the truck drops onto its wheels. It touches the ground
  // during this time, yet that must not count as a crash.
  for (int i = 0; i < 40; ++i)
    crashes += shotsOf(frame(), OneShot::Crash);
  EXPECT_EQ(crashes, 0) << "settling on the suspension";
  physics_.setDriveInput(1.0f, 0.0f);
  // Enough frames to gain speed and reach the wall. More than one crash is accepted, since a truck
  // may strike it again after the first contact.
  for (int i = 0; i < 240; ++i)
    crashes += shotsOf(frame(), OneShot::Crash);
  EXPECT_GE(crashes, 1) << "into the wall at speed";
}

TEST_F(SoundSystemTest, WaterHissesWhileItsEmitterEmits) {
  SceneObject hose = world_.createObject("Hose");
  hose.setPosition({3.0f, 1.0f, -10.0f});
  world_.components(hose)->set(ParticleEmitterData{});
  world_.components(hose)->set(SoundSourceData{SourceSound::Water, 1.0f, {}, 1.0f});
  const LoopParams& on = frame().loop(Loop::Water);
  ASSERT_TRUE(on.on);
  // The hose is 3 to the side of the camera, 2 below it and level with it in depth, so the
  // distance is the root of 9 + 4, about 3.61.
  EXPECT_NEAR(on.distance, std::sqrt(9.0f + 4.0f), 0.01f);
  EXPECT_NE(on.pan, 0.0f) << "to one side of the camera";
  ParticleEmitter(hose).setEmitting(false);
  EXPECT_FALSE(frame().loop(Loop::Water).on);
}

TEST_F(SoundSystemTest, FireFollowsItsGaugeAndTheNearestFireIsHeard) {
  SceneObject gauge = world_.createObject("Gauge");
  world_.components(gauge)->set(ImageData{});
  SceneObject fire = world_.createObject("Fire");
  fire.setPosition({0.0f, 3.0f, 30.0f});
  // The amount is this source's 0.8 multiplied by the gauge's fill. A full gauge gives 0.8, and a
  // quarter full gives 0.8 * 0.25 = 0.2.
  world_.components(fire)->set(SoundSourceData{SourceSound::Fire, 0.8f, gauge, 1.0f});
  SceneObject far = world_.createObject("FarFire");
  far.setPosition({0.0f, 3.0f, 90.0f});
  world_.components(far)->set(SoundSourceData{SourceSound::Fire, 1.0f, {}, 1.0f});

  const LoopParams& full = frame().loop(Loop::Fire);
  ASSERT_TRUE(full.on);
  // The camera is at z -10 and the fires are at 30 and 90, all in one line, so they are 40 and 100
  // away. There is one fire loop for both, and the nearer one takes it.
  EXPECT_FLOAT_EQ(full.distance, 40.0f);
  EXPECT_FLOAT_EQ(full.amount, 0.8f);
  Image(gauge).setFillAmount(0.25f);
  EXPECT_FLOAT_EQ(frame().loop(Loop::Fire).amount, 0.2f);
  Image(gauge).setFillAmount(0.0f);
  // At fill 0 the near fire no longer competes, so the loop passes to the far one at 100 instead
  // of staying silent at 40.
  EXPECT_FLOAT_EQ(frame().loop(Loop::Fire).distance, 100.0f) << "the put-out fire is silent";
  far.setActive(false);
  EXPECT_FALSE(frame().loop(Loop::Fire).on);
}

TEST_F(SoundSystemTest, EveryPressThatRunsClicksOnce) {
  SceneObject button = world_.createObject("Button");
  world_.components(button)->set(ButtonData{});
  frame();
  world_.click(button);
  world_.click(button);
  // Listens without stepping, so both presses fall into the same listen and must give two clicks,
  // not one. The next frame checks that they are not reported again.
  EXPECT_EQ(shotsOf(sound_.listen(world_, physics_), OneShot::Button), 2);
  EXPECT_EQ(shotsOf(frame(), OneShot::Button), 0);
  button.setActive(false);
  world_.click(button);
  EXPECT_EQ(shotsOf(frame(), OneShot::Button), 0) << "a hidden button does nothing";
}

TEST_F(SoundSystemTest, ACueOnShowingPlaysOnceEachTimeItsObjectIsShown) {
  // Created hidden, with the cue on a child whose own active state is never touched. The cue
  // therefore has to follow whether the object can actually be seen, parents included.
  SceneObject dialog = world_.createObject("Dialog", {}, false);
  SceneObject title = world_.createObject("Title", dialog);
  world_.components(title)->set(SoundCueData{CueSound::Success, CueWhen::Shown, 1.0f});
  EXPECT_TRUE(frame().shots.empty()) << "hidden as it loads";
  dialog.setActive(true);
  EXPECT_EQ(shotsOf(frame(), OneShot::Success), 1) << "shown with its parent";
  EXPECT_TRUE(frames(5).shots.empty()) << "once";
  dialog.setActive(false);
  EXPECT_TRUE(frame().shots.empty());
  dialog.setActive(true);
  EXPECT_EQ(shotsOf(frame(), OneShot::Success), 1);

  // This object is already shown when it is first listened to. There was no change from hidden to
  // shown, so its cue stays silent.
  SceneObject shown = world_.createObject("AlreadyShown");
  world_.components(shown)->set(SoundCueData{CueSound::Failure, CueWhen::Shown, 1.0f});
  EXPECT_TRUE(frame().shots.empty()) << "an object shown from its start sets nothing off";
}

TEST_F(SoundSystemTest, ACueOnHidingPlaysWhenItsObjectIsTakenAway) {
  SceneObject coin = world_.createObject("Coin");
  world_.components(coin)->set(SoundCueData{CueSound::Coin, CueWhen::Hidden, 0.5f});
  SceneObject other = world_.createObject("Coin2");
  world_.components(other)->set(SoundCueData{CueSound::Coin, CueWhen::Hidden, 1.0f});
  EXPECT_TRUE(frame().shots.empty());
  // Hidden and destroyed within one frame, which is two ways of being taken away but must give a
  // single shot. The gain of 0.5 shows that it came from this coin and not from the other one.
  coin.setActive(false);
  coin.destroy();
  const SoundFrame& taken = frame();
  ASSERT_EQ(shotsOf(taken, OneShot::Coin), 1);
  EXPECT_EQ(taken.shots[0].gain, 0.5f);
  EXPECT_TRUE(frames(3).shots.empty());
  other.setActive(false);
  EXPECT_EQ(shotsOf(frame(), OneShot::Coin), 1);
  // Its cue already played when it was hidden, so destroying it now must not play it a second
  // time.
  other.destroy();
  EXPECT_TRUE(frame().shots.empty()) << "hidden already";
}

// A scene of a shown coin, whose cue plays when it is taken, and a hidden dialog.
class SceneCueTest : public WorldTest {
 protected:
  // Registers a scene whose blueprint is built anew by street() on each load, so loading it twice
  // gives separate objects.
  SceneCueTest()
      : WorldTest({.physics = true, .buildList = {{"Street", [] { return street(); }}}}) {}

  static BlueprintResult street() {
    Blueprint bp;
    int coin = addNode(bp, "Coin");
    bp.objects[static_cast<size_t>(coin)].components.set(
        SoundCueData{CueSound::Coin, CueWhen::Hidden, 1.0f});
    int dialog = addNode(bp, "Dialog", -1, false);
    bp.objects[static_cast<size_t>(dialog)].components.set(
        SoundCueData{CueSound::Success, CueWhen::Shown, 1.0f});
    return {std::move(bp), {}};
  }
  const SoundFrame& frame() {
    steps(1);
    return sound_.listen(world_, *physicsWorld_);
  }

  // The same sound system listens across both loads. It has to tell objects that go with their
  // scene from objects taken away during play.
  SoundSystem sound_;
};

TEST_F(SceneCueTest, ScenesComingAndGoingSetNoCueOff) {
  kit_.loader.load("Street");
  EXPECT_TRUE(frame().shots.empty()) << "loaded";
  EXPECT_TRUE(frame().shots.empty());
  // Replaces a scene whose coin is still shown. The coin disappears, but its cue for hiding must
  // not play, because the whole scene went.
  kit_.loader.load("Street");
  EXPECT_TRUE(frame().shots.empty()) << "its shown coin went with the old scene";
  // The objects are looked up again since the second load created new ones. Showing the dialog and
  // destroying the coin give one shot each, two in total.
  world_.findPath("Dialog").setActive(true);
  world_.findPath("Coin").destroy();
  const SoundFrame& f = frame();
  EXPECT_EQ(f.shots.size(), 2u) << "the new scene's cues play";
}

}  // namespace
