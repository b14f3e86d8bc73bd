#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ShippedLevel.hpp"
#include "engine/ui/FontAtlas.hpp"
#include "engine/ui/PlayerControls.hpp"

namespace {

Vec3 flat(Vec3 v) {
  return normalize(Vec3{v.x, 0.0f, v.z});
}

// The player's hands for one frame at a time, in the input phase.
struct Hands final : InputSource {
  std::function<void(World&)> act;
  void sample(World& world) override { act(world); }
};

}  // namespace

// After the dismount the look camera of the on-foot controls is the view: it starts behind the
// firefighter, a drag across the screen turns it, and walking goes where it looks.
TEST_F(ShippedLevel, OnFootTheLookCameraFollowsTurnsByADragAndWalkingGoesWhereItLooks) {
  open({});
  // The dismount, as far as the cameras and controls go.
  world().findPath("Fleet/Truck/Cam").setActive(false);
  world().findPath("HUD/Controls").setActive(false);
  world().findPath("OnFoot").setActive(true);
  PlayerControls controls(session_->input(), session_->physics(),
                          [](const World&) { return std::vector<UiElement>{}; });
  float dragX = 0.0f;
  Hands hands;
  hands.act = [&](World& w) {
    controls.beginFrame();
    if (dragX != 0.0f) controls.drag(w, 1, dragX, 0.0f);
    controls.apply(w);
  };
  world().setInputSource(&hands);
  steps(2);
  SceneObject cam = world().findPath("OnFoot/LookCamera");
  SceneObject man = world().findPath("OnFoot/Firefighter");
  EXPECT_GT(dot(flat(cam.forward()), flat(man.forward())), 0.99f) << "behind him at first";

  Vec3 before = flat(cam.forward());
  dragX = 100.0f;
  steps(1);
  dragX = 0.0f;
  // 100 pixels, 0.1 of the axis each, 2 degrees per unit of the axis: 20 degrees to the right.
  Vec3 after = flat(cam.forward());
  float turned = toDegrees(std::atan2(cross(before, after).y, dot(before, after)));
  EXPECT_NEAR(std::fabs(turned), 20.0f, 0.1f);
  EXPECT_GT(dot(after, cross(Vec3::up(), before)), 0.0f) << "a drag right looks right";

  Vec3 start = man.position();
  controls.key(Key::W, true);
  steps(60);
  controls.key(Key::W, false);
  Vec3 moved = man.position() - start;
  EXPECT_GT(length(moved), 3.0f);
  EXPECT_GT(dot(flat(moved), after), 0.99f) << "W walks away from the camera";
  Vec3 look = man.position() + Vec3::up() * 1.4f;
  EXPECT_NEAR(distance(cam.position(), look), 7.0f, 0.5f) << "it kept up with him";
  world().setInputSource(nullptr);
}

// Only the open screen turns the camera: a drag that starts on a panel (the pause dialog) is
// the dialog's, as one on a button or the stick is theirs.
TEST_F(ShippedLevel, ADragOnTheOpenScreenLooksAroundAndOneOnAPanelDoesNot) {
  open({});
  world().findPath("Truck/Cam").setActive(false);
  world().findPath("HUD/Controls").setActive(false);
  world().findPath("OnFoot").setActive(true);
  const FontAtlas font = FontAtlas::loadDefault();
  PlayerControls controls(session_->input(), session_->physics(), [&](const World& w) {
    return UiLayout::build(w, UiLayout::kReferenceWidth, UiLayout::kReferenceHeight,
                           [&](std::string_view text, float px) { return font.width(text, px); });
  });
  std::function<void(World&)> fingers;
  Hands hands;
  hands.act = [&](World& w) {
    controls.beginFrame();
    if (fingers) fingers(w);
    fingers = nullptr;
    controls.apply(w);
  };
  world().setInputSource(&hands);
  steps(1);
  auto lookFrom = [&](float x, float y) {
    fingers = [&, x, y](World& w) {
      controls.pointerDown(w, 1, x, y);
      controls.drag(w, 1, 50.0f, 0.0f);
      controls.pointerUp(w, 1, x + 50.0f, y);
    };
    steps(1);
    return session_->input().axis("Mouse X");
  };
  EXPECT_FLOAT_EQ(lookFrom(640.0f, 300.0f), 50.0f * PlayerControls::kAxisPerPixel);

  SceneObject dialog = world().findPath("HUD/PauseDialog");
  dialog.setActive(true);
  steps(1);
  std::vector<UiElement> shown = controls.layout(world());
  auto panel = std::find_if(shown.begin(), shown.end(),
                            [&](const UiElement& e) { return e.object == dialog; });
  ASSERT_NE(panel, shown.end());
  EXPECT_FLOAT_EQ(lookFrom(panel->rect.x + 4.0f, panel->rect.y + 4.0f), 0.0f);
  world().setInputSource(nullptr);
}
