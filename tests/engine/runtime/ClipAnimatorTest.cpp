/*
 * Checks clips, timed keys that move and turn an object. sampleClip is first tested alone, as a
 * function of a clip, a normalised time and the current pose. ClipPlayer is then driven through a
 * world: the tests set play, speed or time between frames, and steps() carries them into the
 * object's local pose. In these tests 60 steps make one second and the shared 2 s clip climbs 4
 * units, so a height tells how far the clip has played. The last test compiles clips from scene
 * JSON and checks the faults reported for bad ones.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "WorldFixture.hpp"
#include "engine/scene/SceneFile.hpp"

namespace {

// The yaw is in degrees about the up axis, so a key made without one holds no turn.
ClipKey key(float time, Vec3 position, float yaw = 0.0f) {
  return {time, position, angleAxis(yaw, Vec3::up())};
}

// A clip moving up from y 0 to y 4 over 2 s while turning to 90 degrees.
Clip lift() {
  Clip c;
  c.keys = {key(0.0f, {0, 0, 0}, 0.0f), key(2.0f, {0, 4, 0}, 90.0f)};
  c.movesPosition = true;
  c.movesRotation = true;
  return c;
}

class ClipTest : public WorldTest {
 protected:
  // The clips and their play state live in the component, not in ClipPlayer. That is why a test
  // can make a new ClipPlayer for each call and still find the state that an earlier one left.
  SceneObject withClips(std::map<std::string, Clip, std::less<>> clips, SceneObject parent = {}) {
    SceneObject o = world_.createObject("Lift", parent);
    world_.components(o)->set(ClipPlayerData{std::move(clips)});
    return o;
  }
  static float height(SceneObject o) { return o.localPosition().y; }
};

}  // namespace

TEST(ClipSampling, KeysBlendByTimeAndHoldBeyondTheEnds) {
  Clip c;
  // The keys are unevenly spaced, 1 s and then 2 s apart, so blending by key index instead of by
  // time would give wrong heights.
  c.keys = {key(0.0f, {0, 0, 0}, 0.0f), key(1.0f, {0, 10, 0}, 90.0f), key(3.0f, {0, 12, 0}, 90.0f)};
  c.movesPosition = true;
  c.movesRotation = true;
  // t is a fraction of the 3 s length. 0.5/3 is 0.5 s, halfway between the first two keys, so y is
  // 5 and yaw 45. 2/3 is 2 s, halfway between the keys at 1 s and 3 s, so y is 11. Below 0 and
  // above 1 the end keys hold.
  struct Case {
    float t;
    float y;
    float yaw;
  } cases[] = {{0.0f, 0, 0},   {0.5f / 3.0f, 5, 45}, {1.0f / 3.0f, 10, 90}, {2.0f / 3.0f, 11, 90},
               {1.0f, 12, 90}, {-1.0f, 0, 0},        {2.0f, 12, 90}};
  for (const Case& k : cases) {
    Pose p = sampleClip(c, k.t, {});
    EXPECT_NEAR(p.position.y, k.y, 1e-4f) << k.t;
    // The angle between the two turns is compared, not their components, because a quaternion and
    // its negative are the same rotation.
    EXPECT_NEAR(angleBetween(p.rotation, angleAxis(k.yaw, Vec3::up())), 0.0f, 0.05f) << k.t;
  }
}

TEST(ClipSampling, ClipMovesOnlyTheChannelsItsKeysGive) {
  Clip turnOnly;
  turnOnly.keys = {key(0.0f, {}, 0.0f), key(1.0f, {}, 90.0f)};
  turnOnly.movesRotation = true;
  // The current pose differs from the position in the keys, which is zero, so a position taken
  // from the keys by mistake would show.
  Pose current{{3, 4, 5}, Quat::identity()};
  Pose p = sampleClip(turnOnly, 1.0f, current);
  EXPECT_EQ(p.position, current.position);
  EXPECT_NEAR(angleBetween(p.rotation, angleAxis(90.0f, Vec3::up())), 0.0f, 0.05f);
  EXPECT_EQ(sampleClip(Clip{}, 0.5f, current).position, current.position) << "no keys, no pose";
}

TEST_F(ClipTest, PlayingClipAdvancesBySpeedOnScaledTimeAndHoldsItsEnd) {
  SceneObject o = withClips({{"Up", lift()}});
  ClipPlayer player(o);
  steps(30);
  EXPECT_EQ(height(o), 0.0f) << "not playing, not posed";
  player.play("Up");
  steps(60);
  EXPECT_NEAR(player.state("Up").normalizedTime, 0.5f, 1e-4f);
  EXPECT_NEAR(height(o), 2.0f, 1e-3f);
  // From here the speed is 2, but the world's time scale of 0 must outweigh it: 30 steps add
  // nothing.
  player.setSpeed("Up", 2.0f);
  world_.clock().setTimeScale(0.0f);
  steps(30);
  EXPECT_NEAR(height(o), 2.0f, 1e-3f) << "stands still while the world is stopped";
  world_.clock().setTimeScale(1.0f);
  // 15 steps are 0.25 s, doubled to 0.5 s of the clip, which takes the normalised time from 0.5 to
  // 0.75 and the height to 3.
  steps(15);
  EXPECT_NEAR(height(o), 3.0f, 1e-3f) << "twice as fast";
  steps(120);
  EXPECT_EQ(player.state("Up").normalizedTime, 1.0f);
  EXPECT_TRUE(player.state("Up").playing) << "holds its last pose";
  EXPECT_NEAR(height(o), 4.0f, 1e-4f);
  // The time was held at exactly 1 although far more than the clip's length had passed, so running
  // backwards takes effect at once: 0.5 s back from 4 gives 3.
  player.setSpeed("Up", -1.0f);
  steps(30);
  EXPECT_NEAR(height(o), 3.0f, 1e-3f) << "backwards";
}

TEST_F(ClipTest, NormalisedTimeWrittenDuringTheFramePosesInThatFrame) {
  SceneObject o = withClips({{"Up", lift()}});
  ClipPlayer player(o);
  player.play("Up");
  // Speed 0 keeps the clip playing, and so posing, while the frame adds no time of its own to the
  // value written.
  player.setSpeed("Up", 0.0f);
  for (float t : {0.25f, 1.0f, 0.0f, 3.0f, -2.0f}) {
    player.setNormalizedTime("Up", t);
    steps(1);
    float expected = 4.0f * std::clamp(t, 0.0f, 1.0f);
    EXPECT_NEAR(height(o), expected, 1e-4f) << t;
  }
}

TEST_F(ClipTest, PlayStopsTheOtherClipsAndRewindsOnlyAStoppedOne) {
  // Taken from lift() for its channel flags; only the keys are replaced.
  Clip down = lift();
  down.keys = {key(0.0f, {0, 0, 0}), key(2.0f, {0, -4, 0})};
  SceneObject o = withClips({{"Up", lift()}, {"Down", down}});
  ClipPlayer player(o);
  player.play("Up");
  steps(60);
  player.play("Up");
  steps(1);
  EXPECT_GT(player.state("Up").normalizedTime, 0.5f) << "already playing: carries on";
  player.play("Down");
  EXPECT_FALSE(player.state("Up").playing);
  // 0.5 s of a 2 s clip is a quarter of the way to -4, hence -1.
  steps(30);
  EXPECT_NEAR(height(o), -1.0f, 1e-3f) << "Down from its start";
  player.play("Up");
  EXPECT_EQ(player.state("Up").normalizedTime, 0.0f) << "stopped clips start from the beginning";
}

TEST_F(ClipTest, InactiveObjectsWaitAndCopiesPlayOnTheirOwn) {
  SceneObject parent = world_.createObject("Rig");
  SceneObject o = withClips({{"Up", lift()}}, parent);
  ClipPlayer(o).play("Up");
  parent.setActive(false);
  steps(30);
  EXPECT_EQ(ClipPlayer(o).state("Up").normalizedTime, 0.0f);
  parent.setActive(true);
  // The clip now stands at a quarter, height 1. The original goes on to a half in the next 30
  // steps, while the copy's speed of 0 must not reach it.
  steps(30);
  SceneObject copy(&world_, world_.copy(o.id(), {{10, 0, 0}, Quat::identity()}));
  ClipPlayer(copy).setSpeed("Up", 0.0f);
  steps(30);
  EXPECT_NEAR(height(o), 2.0f, 1e-3f);
  EXPECT_NEAR(height(copy), 1.0f, 1e-3f) << "held where it was when copied";
  EXPECT_NEAR(copy.localPosition().x, 0.0f, 1e-4f) << "the clip gives the copy its position";
}

TEST(ClipScene, ClipPlayersCompileFromSceneFilesAndFaultsAreListed) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("ft-clips-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto scene =
      [&](const std::string& clips) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // written out before it is compiled.
        std::ofstream(dir / "s.json")
            << R"({"objects": [{"name": "Lift", "components": {"ClipPlayer": {"clips": )" << clips
            << "}}}]}";
        return compileSceneFile(dir, "s.json", Registry());
      };
  BlueprintResult good = scene(R"({"Up": {"speed": 2, "playing": true, "normalizedTime": 0.5,
      "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
               {"time": 2, "position": [0, 4, 0], "rotation": [0, 90, 0]}]}})");
  ASSERT_TRUE(good.blueprint) << ::testing::PrintToString(good.faults);
  // This reference points into the blueprint, so good has to outlive it.
  const Clip& up = good.blueprint->objects[0].components.get<ClipPlayerData>()->clips.at("Up");
  EXPECT_EQ(up.state.speed, 2.0f);
  EXPECT_TRUE(up.state.playing);
  EXPECT_EQ(up.state.normalizedTime, 0.5f);
  EXPECT_EQ(up.length(), 2.0f);
  EXPECT_TRUE(up.movesPosition && up.movesRotation);
  EXPECT_NEAR(angleBetween(up.keys[1].rotation, angleAxis(90.0f, Vec3::up())), 0.0f, 0.05f);

  // Each fault is matched by a part of its text, and other faults may stand beside it.
  struct Bad {
    const char* clips;
    const char* says;
  } bad[] = {
      {R"({"Up": {"speed": "fast"}})", "clip 'Up': 'speed' takes a number"},
      {R"({"Up": 3})", "clip 'Up': takes"},
      {R"({"Up": {"loop": true}})", "unknown property 'loop'"},
      {R"({"Up": {"keys": [{"time": 1}, {"time": 0.5}]}})", "never go back"},
      {R"({"Up": {"keys": [{"position": [0, 0, 0]}]}})", "key 0 needs a \"time\""},
      {R"({"Up": {"keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 1}]}})",
       "'position' is given by 1 of 2 keys"},
      {R"({"Up": {"keys": [{"time": 0, "rotation": [0, 0]}]}})", "'rotation' takes Euler degrees"},
  };
  for (const Bad& b : bad) {
    BlueprintResult r = scene(b.clips);
    EXPECT_FALSE(r.blueprint) << b.clips;
    EXPECT_THAT(r.faults, ::testing::Contains(::testing::HasSubstr(b.says))) << b.clips;
  }
  fs::remove_all(dir);
}
