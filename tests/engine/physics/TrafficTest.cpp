/*
 * Checks cars that follow a lane: keeping to the line and looping, queueing behind an obstacle,
 * and pushing a truck that stands in the way. The fixture's helpers place lanes and cars in the
 * shared world_, the tests step it, and they judge the result by positions and by the events the
 * probes recorded.
 */
#include "PhysicsFixture.hpp"

class TrafficTest : public PhysicsTest {
 protected:
  SceneObject lane(const std::vector<Vec3>& points) { return cast::lane(world_, points); }
  SceneObject car(std::string name, Vec3 at, SceneObject laneObject, float speed,
                  bool loop = false) {
    return cast::car(world_, std::move(name), at, laneObject, speed, loop);
  }
};

// Distance from a point to the polyline through `points`, on the ground plane.
float offLane(Vec3 p, const std::vector<Vec3>& points) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec3 a = points[i], b = points[i + 1];
    a.y = b.y = p.y;
    Vec3 ab = b - a;
    // t is the share of the segment at which the nearest point lies, held to its two ends. For a
    // segment from z = 0 to z = 30 and a point at x = 1, z = 15, it is 450 / 900 = 0.5 and the
    // distance is 1. Neighbouring points must differ, or the division is 0 / 0.
    float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, distance(p, a + ab * t));
  }
  return best;
}

TEST_F(TrafficTest, CarFollowsItsLaneRoundTheCornersAndLoops) {
  const std::vector<Vec3> points = {
      {0.0f, 0.75f, 0.0f}, {0.0f, 0.75f, 30.0f}, {20.0f, 0.75f, 30.0f}, {20.0f, 0.75f, 0.0f}};
  SceneObject l = lane(points);
  SceneObject c = car("Car", points[0], l, 10.0f, true);
  std::vector<Vec3> loop = points;
  // offLane sees an open line, so the first point is repeated to add the side that leads back to
  // the start.
  loop.push_back(points[0]);
  bool turned = false;
  for (int f = 0; f < 60 * 12; ++f) {  // 120 units: once round and a bit
    steps(1);
    ASSERT_LT(offLane(c.position(), loop), 1e-3f) << "frame " << f;
    turned |= c.position().x > 10.0f;
  }
  EXPECT_TRUE(turned);
  // One round is 30 + 20 + 30 + 20 = 100 units, so 120 units end 20 along the first side.
  EXPECT_LT(distance(c.position(), {0.0f, 0.75f, 20.0f}), 0.5f) << "120 units along the loop";
}

TEST_F(TrafficTest, CarStopsBehindTheOneAheadAndGoesOnWhenItMoves) {
  SceneObject l = lane({{0.0f, 0.75f, 0.0f}, {0.0f, 0.75f, 200.0f}});
  SceneObject block = box("Block", {0.0f, 0.75f, 40.0f}, {3.0f, 1.5f, 1.0f});
  world_.components(block)->set(BodyData{BodyType::Kinematic, 1.0f});
  SceneObject ahead = car("Ahead", {0.0f, 0.75f, 10.0f}, l, 6.0f);
  SceneObject behind = car("Behind", {0.0f, 0.75f, 0.0f}, l, 12.0f);
  addProbe(behind, "behind");
  steps(60 * 8);
  float a = ahead.position().z;
  float b = behind.position().z;
  // From the block's centre at 40, take its half depth of 0.5, the car's half length of 2 and the
  // stop distance of 3, which leaves 34.5.
  EXPECT_NEAR(a, 40.0f - 0.5f - 2.0f - 3.0f, 0.3f) << "ahead waits at the block";
  EXPECT_GT(a - b, 4.0f) << "no touching";
  EXPECT_LT(a - b, 4.0f + 3.0f + 0.3f) << "closed up to its stop distance";
  steps(30);
  EXPECT_EQ(ahead.position().z, a);
  EXPECT_EQ(behind.position().z, b) << "both stand";
  EXPECT_EQ(count(take(), "behind:hit Ahead"), 0);
  block.setActive(false);
  steps(60);
  EXPECT_GT(ahead.position().z, a + 3.0f);
  EXPECT_GT(behind.position().z, b + 3.0f);
  EXPECT_EQ(ahead.position().x, 0.0f);
  EXPECT_EQ(behind.position().x, 0.0f);
}

TEST_F(TrafficTest, CarPushesTheTruckAsASolidAndTheTruckHearsOfIt) {
  ground();
  SceneObject t = truck({5.0f, 1.0f, 20.0f});
  addProbe(t, "truck");
  // Crosses the truck's path from the side; the truck stands in its way but beside the
  // car's ray, so the car drives into it.
  SceneObject l = lane({{0.0f, 1.0f, 17.0f}, {30.0f, 1.0f, 17.0f}});
  car("Car", {0.0f, 1.0f, 17.0f}, l, 5.0f);
  steps(30);
  Vec3 before = t.position();
  steps(60 * 4);
  EXPECT_GT(count(take(), "truck:hit Car"), 0);
  EXPECT_GT(distance(t.position(), before), 0.3f) << "pushed";
}
