#include "PropsFixture.hpp"

// Each slider component scrubs its own clip; the other clip on the same player is a decoy that
// would put the object at (9, 9, 9).
TEST_F(PropsTest, SliderValueIsTheClipsNormalisedTimeAndPosesTheObjectInTheSameFrame) {
  struct Case {
    const char* object;
    const char* slider;
    float value;
    Vec3 position;
    float yaw;
  } cases[] = {
      {"Lift", "Panel/LiftSlider", 0.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
      {"Lift", "Panel/LiftSlider", 0.5f, {0.0f, 2.0f, 0.0f}, 45.0f},
      {"Lift", "Panel/LiftSlider", 1.0f, {0.0f, 4.0f, 0.0f}, 90.0f},
      {"Ramp", "Panel/RampSlider", 0.5f, {0.0f, 2.0f, 0.0f}, 45.0f},
      {"Ramp", "Panel/RampSlider", 1.0f, {0.0f, 4.0f, 0.0f}, 90.0f},
      // Three keys: the middle of a 4 s clip is a third of the way from the 1 s key to the 4 s one.
      {"Boost", "Panel/BoostSlider", 0.5f, {0.0f, 2.0f, 0.0f}, 10.0f + 80.0f / 3.0f},
      {"Boost", "Panel/BoostSlider", 1.0f, {0.0f, 4.0f, 0.0f}, 90.0f},
  };
  for (const Case& c : cases) {
    start("Sliders");
    Slider(at(c.slider)).setValue(c.value);
    steps(1);
    SceneObject o = at(c.object);
    EXPECT_TRUE(near(o.localPosition(), c.position)) << c.object << " at " << c.value;
    EXPECT_TRUE(sameRotation(o.localRotation(), angleAxis(c.yaw, Vec3::up())))
        << c.object << " at " << c.value;
    // Held still at speed 0, also the clip authored as playing at speed 3.
    steps(60);
    EXPECT_TRUE(near(o.localPosition(), c.position)) << c.object << " holds still";
  }
}

TEST_F(PropsTest, SliderScrubsWhileTheWorldIsStopped) {
  start("Sliders");
  world_.clock().setTimeScale(0.0f);
  Slider slider(at("Panel/LiftSlider"));
  for (float v : {0.25f, 0.75f, 0.0f}) {
    slider.setValue(v);
    steps(1);
    EXPECT_TRUE(near(at("Lift").localPosition(), {0.0f, 4.0f * v, 0.0f})) << v;
  }
}

TEST_F(PropsTest, SliderComponentWithoutItsClipSaysSoOnceAndLeavesTheObject) {
  start("Sliders");
  Slider(at("Panel/BoostSlider")).setValue(0.5f);
  steps(10);
  EXPECT_THAT(log_.lines(),
              ::testing::ElementsAre("props: 'Broken' has no clip player with the clip 'Nos'"));
  EXPECT_TRUE(near(at("Broken").localPosition(), Vec3::zero()));
}
