#include "PageAutopilot.hpp"

#include "engine/web/DeviceTilt.hpp"

// In web/library.js: a touch's start (0), move (1) or end (2) on the canvas, in drawable
// pixels.
extern "C" void ft_web_touch_js(int phase, int finger, float x, float y);

namespace {

enum Phase { kStart, kMove, kEnd };

}  // namespace

std::vector<UiElement> PageFingers::layout(const World&) {
  return game_.layout();
}

void PageFingers::down(World&, long long finger, float x, float y) {
  ft_web_touch_js(kStart, static_cast<int>(finger), x, y);
}

void PageFingers::move(World&, long long finger, float, float, float x, float y) {
  ft_web_touch_js(kMove, static_cast<int>(finger), x, y);
}

void PageFingers::up(World&, long long finger, float x, float y) {
  ft_web_touch_js(kEnd, static_cast<int>(finger), x, y);
}

// The reading the page hands on from the device's motion, of a phone held top to the right,
// where the screen's right runs along the device's y axis.
void PageFingers::tilt(float sideways) {
  ft_web_tilt(0.0f, -sideways, 0.0f);
}

PageAutopilot::PageAutopilot(WindowedGame& game, InputSource& window)
    : game_(game),
      autopilot_(game.session().physics(), game.session().log(), &window,
                 std::make_unique<TouchOutput>(game.session().physics(),
                                               std::make_unique<PageFingers>(game))) {}

void PageAutopilot::sample(World& world) {
  const std::string& scene = game_.session().loader().currentName();
  if (scene != scene_) {
    scene_ = scene;
    autopilot_.reset();
  }
  autopilot_.sample(world);
}
