#pragma once

// The autopilot in the page, for the browser tests: it plays every level that opens, its
// fingers on the page's canvas (PageFingers), so each touch reaches the game the way a
// player's does: a browser touch event, SDL's finger event, the window's input, the controls.

#include <memory>
#include <string>

#include "app/Autopilot.hpp"
#include "app/DeviceOutputs.hpp"
#include "engine/window/WindowedGame.hpp"

// Touches dispatched on the canvas at the places of the window's own layout.
class PageFingers final : public Fingers {
 public:
  explicit PageFingers(WindowedGame& game) : game_(game) {}
  std::vector<UiElement> layout(const World& world) override;
  void down(World& world, long long finger, float x, float y) override;
  void move(World& world, long long finger, float fromX, float fromY, float x, float y) override;
  void up(World& world, long long finger, float x, float y) override;
  void tilt(float sideways) override;
  // The window's input hands the held controls on at the end of its own sampling.
  void drove(World&) override {}

 private:
  WindowedGame& game_;
};

class PageAutopilot final : public InputSource {
 public:
  // `window` is the window's input, sampled first each frame.
  PageAutopilot(WindowedGame& game, InputSource& window);
  // Starts over whenever another scene has opened: a level opened from the menus plays too.
  void sample(World& world) override;

 private:
  WindowedGame& game_;
  Autopilot autopilot_;
  std::string scene_;
};
