/*
 * Feeds scripted walk and drive input into a crowded physics world and checks that stepping it is
 * repeatable. A Level builds its scene in the constructor, play applies the inputs due in each
 * frame before stepping the world, and stateHash folds the outcome into one number by which runs
 * are compared. The remaining tests stop the clock through the time scale and drop a crate for the
 * same second at three frame lengths.
 */
#include <cstring>

#include "PhysicsFixture.hpp"

namespace {

// Every kind of moving thing at once, in a fresh world of its own.
class Level {
 public:
  Level() : physics_(kit_.log), world_(kit_.services(&physics_)) {
    cast::ground(world_);
    for (int i = 0; i < 30; ++i) {
      // The multipliers scatter the blocks without a random source, so each Level gets the same
      // layout: i = 2 gives x = 74 % 60 - 30 = -16 and z = 106 % 80 + 10 = 36.
      float x = static_cast<float>((i * 37) % 60 - 30);
      float z = static_cast<float>((i * 53) % 80 + 10);
      cast::box(world_, "Block" + std::to_string(i), {x, 1.0f, z}, {2.0f, 2.0f, 2.0f});
    }
    for (int i = 0; i < 5; ++i)
      cast::dynamicBox(world_, "Crate" + std::to_string(i),
                       {-3.0f + 1.5f * static_cast<float>(i), 0.5f, 12.0f}, Vec3::one(), 20.0f);
    SceneObject l = cast::lane(world_, {{-40.0f, 0.75f, -20.0f},
                                        {40.0f, 0.75f, -20.0f},
                                        {40.0f, 0.75f, 100.0f},
                                        {-40.0f, 0.75f, 100.0f}});
    for (int i = 0; i < 4; ++i)
      cast::car(world_, "Car" + std::to_string(i),
                {-40.0f + 12.0f * static_cast<float>(i), 0.75f, -20.0f}, l,
                6.0f + static_cast<float>(i), true);
    truck_ = cast::truck(world_);
    SceneObject cam = world_.createObject("FollowCam");
    FollowCameraData follow;
    follow.target = truck_;
    world_.components(cam)->set(follow);
    SceneObject stick;
    SceneObject f = cast::firefighter(world_, {6.0f, 0.0f, 0.0f}, stick);
    SceneObject nozzle = world_.createObject("fire", f);
    nozzle.setLocalPosition({0.0f, 1.2f, 0.5f});
    ParticleEmitterData d;
    d.rate = 40.0f;
    d.speed = 8.0f;
    d.spread = 10.0f;
    d.gravity = 0.5f;
    d.lifetime = 3.0f;
    world_.components(nozzle)->set(d);
  }

  struct Input {
    long frame;
    bool walk;
    float a, b;
  };

  void play(const std::vector<Input>& script, long frames) {
    // The script must be sorted by frame. next moves on only at an exact match, so an entry for
    // frame 0 or for a frame already passed would hold up the ones behind it. Several entries may
    // share a frame, and frames count from 1 in each call.
    size_t next = 0;
    for (long f = 1; f <= frames; ++f) {
      for (; next < script.size() && script[next].frame == f; ++next) {
        const Input& in = script[next];
        if (in.walk) {
          physics_.setWalkInput(world_, in.a, in.b);
        } else {
          physics_.setDriveInput(in.a, in.b);
        }
      }
      world_.step();
    }
  }

  // FNV-1a over every object's path, activity and pose, bit for bit.
  uint64_t stateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
      for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<const unsigned char*>(p)[i];
        h *= 1099511628211ull;
      }
    };
    for (SceneObject o : world_.objects()) {
      std::string path = o.path();
      mix(path.data(), path.size());
      bool active = o.activeInHierarchy();
      mix(&active, sizeof active);
      Pose p = world_.worldPose(o.id());
      mix(&p, sizeof p);
    }
    // Of the particles only the live count enters the hash, not where they are.
    size_t live = physics_.liveParticles();
    mix(&live, sizeof live);
    return h;
  }

  World& world() { return world_; }
  SceneObject truck() const { return truck_; }

 private:
  // The order of these members matters: physics_ takes the log of kit_, and world_ takes its
  // services together with a pointer to physics_, so each has to be built before the next and
  // destroyed after it.
  WorldKit kit_;
  PhysicsWorld physics_;
  World world_;
  SceneObject truck_;
};

const std::vector<Level::Input> kScript = {
    {1, false, 1.0f, 0.0f},    {60, true, 1.0f, 0.5f},    {300, false, 1.0f, 0.6f},
    {600, false, -1.0f, 0.0f}, {700, true, 0.0f, -1.0f},  {900, false, 1.0f, -0.4f},
    {1500, true, -1.0f, 0.0f}, {2000, false, 0.5f, 1.0f}, {2600, false, 0.0f, 0.0f},
};

}  // namespace

TEST(PhysicsStepping, SameInputsTwiceGiveTheSameStateAfter3000Frames) {
  Level first;
  first.play(kScript, 3000);
  Level second;
  second.play(kScript, 3000);
  EXPECT_EQ(first.stateHash(), second.stateHash());
  EXPECT_GT(length(first.truck().position()), 10.0f) << "the run went somewhere";

  std::vector<Level::Input> other = kScript;
  // Entry 2 is the drive input of frame 300, so this run matches the first for 299 frames and
  // differs only by steering the other way from then on.
  other[2].b = -0.6f;
  Level third;
  third.play(other, 3000);
  EXPECT_NE(first.stateHash(), third.stateHash()) << "the hash sees a different drive";
}

TEST(PhysicsStepping, NothingMovesWhileTheTimeScaleIsZero) {
  Level level;
  level.play(kScript, 120);
  uint64_t before = level.stateHash();
  level.world().clock().setTimeScale(0.0f);
  level.play({{1, false, 1.0f, 1.0f}, {1, true, 1.0f, 1.0f}}, 120);
  EXPECT_EQ(level.stateHash(), before);
  level.world().clock().setTimeScale(1.0f);
  level.play({}, 1);
  EXPECT_NE(level.stateHash(), before) << "and everything goes on when time does";
}

// At 30 frames a second each frame takes two fixed steps, at 120 every other frame one: the
// simulation sees the same steps either way.
TEST(PhysicsStepping, FixedStepsDoNotDependOnTheFrameRate) {
  auto fall = [](float frameSeconds, int frames) {
    WorldKit kit;
    PhysicsWorld physics(kit.log);
    World world(kit.services(&physics), frameSeconds);
    SceneObject crate = cast::dynamicBox(world, "Crate", {0.0f, 100.0f, 0.0f}, Vec3::one(), 1.0f);
    for (int i = 0; i < frames; ++i)
      world.step();
    return std::pair{crate.position().y, physics.stepsTaken()};
  };
  auto at60 = fall(1.0f / 60.0f, 60);
  auto at30 = fall(1.0f / 30.0f, 30);
  auto at120 = fall(1.0f / 120.0f, 120);
  EXPECT_EQ(at60.second, 60);
  // Each run covers one second, and the pairs are compared exactly: the height has to agree to the
  // last bit, not only the step count.
  EXPECT_EQ(at30, at60);
  EXPECT_EQ(at120, at60);
}
