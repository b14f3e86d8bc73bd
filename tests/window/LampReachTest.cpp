#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "TestLamps.hpp"
#include "engine/render/LampReach.hpp"

namespace {

// Boxes of many sizes and places round each lamp: one the lamp lights at any point is always
// in reach, and the test is tight enough to leave out boxes beside, behind and past it.
TEST(LampReach, ABoxAnyOfWhosePointsALampLightsIsInItsReach) {
  const SpotLight lamps[] = {
      testLamp({3, 6, 4}, {0, -1, 0}, 50, 18),      // a street lamp's pool
      testLamp({0, 1, 0}, {0, -0.12f, 1}, 22, 26),  // a headlight's beam
      testLamp({-5, 4, 2}, {1, -1, 0.4f}, 30, 20),  // turned and tilted
      testLamp({0, 0, 0}, {0.2f, 1, 0}, 25, 15),    // pointing up
  };
  std::uint32_t seed = 777;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (const SpotLight& l : lamps) {
    SCOPED_TRACE(testing::Message()
                 << "lamp at " << l.position.x << ", " << l.position.y << ", " << l.position.z);
    int reached = 0;
    int left = 0;
    for (int i = 0; i < 3000; ++i) {
      float r = l.range * 1.4f;
      glm::vec3 middle = l.position + glm::vec3(next(-r, r), next(-r, r), next(-r, r));
      glm::vec3 half(next(0.05f, 4.0f), next(0.05f, 4.0f), next(0.05f, 4.0f));
      glm::vec3 lo = middle - half;
      glm::vec3 hi = middle + half;
      bool inReach = lampReachesBox(l, lo, hi);
      (inReach ? reached : left)++;
      if (inReach) continue;
      for (int k = 0; k < 60; ++k) {
        glm::vec3 p(next(lo.x, hi.x), next(lo.y, hi.y), next(lo.z, hi.z));
        ASSERT_FALSE(lampLights(l, p)) << "a lit point at " << p.x << ", " << p.y << ", " << p.z;
      }
    }
    EXPECT_GT(left, 600) << "boxes out of the cone or past the range are left out";
    EXPECT_GT(reached, 40) << "and boxes in the light are kept";
  }
}

TEST(LampReach, AllBoxesAreFreeWithoutLampsAndTheLitOnesComeLastInTheirBatch) {
  DrawMesh unit;
  unit.lo = glm::vec3(-0.5f);
  unit.hi = glm::vec3(0.5f);
  // DrawList skips empty meshes; this one is drawn by no one, only sorted.
  unit.indexCount = 36;
  auto at = [](float x) {
    DrawInstance d;
    d.model = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f));
    return d;
  };
  DrawList list;
  for (float x : {0.0f, 30.0f, 1.0f, 31.0f, 60.0f})
    list.addSolid(unit, at(x));
  list.addSeeThrough(unit, at(0.0f));
  list.addSeeThrough(unit, at(60.0f));
  splitByLampReach(list);
  EXPECT_EQ(list.solid()[0].lampFree, 5u) << "no lamps";
  EXPECT_EQ(list.seeThrough()[0].lampFree, 2u);

  // A street lamp over x = 30.
  list.lights().push_back(testLamp({30, 5, 0}, {0, -1, 0}, 40, 8));
  splitByLampReach(list);
  const DrawBatch& solid = list.solid()[0];
  ASSERT_EQ(solid.lampFree, 3u);
  std::vector<float> order;
  for (const DrawInstance& d : solid.instances)
    order.push_back(d.model[3].x);
  EXPECT_EQ(order, (std::vector<float>{0, 1, 60, 30, 31})) << "each share keeps its order";
  EXPECT_EQ(list.seeThrough()[0].lampFree, 2u) << "blended copies are split by no lamp";

  EXPECT_FLOAT_EQ(list.lampFloor(), -0.5f) << "the lowest point of a lit copy";

  list.lights().back().position.x = 60.0f;
  splitByLampReach(list);
  EXPECT_EQ(list.seeThrough()[0].lampFree, 0u) << "one copy lit lights the whole blended batch";
}

}  // namespace
