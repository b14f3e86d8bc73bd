#pragma once

// The player's devices turned into the game's input, whatever delivers them: the window's
// events, or a program playing through the same controls.
//
// Must: take keys, pointers (the mouse and fingers by id) and a game controller's sticks and
// triggers, and from them press buttons and their hotkeys, hold on-screen sticks, wheels,
// pedals, arrows and sliders, turn the look camera by drags outside the controls and by the
// right stick, and drive the truck and walk the firefighter.
//
// Algorithm: a pointer keeps what it went down on until it comes up; a button is pressed when
// the pointer comes up on it again, as on a phone. Each frame ends with the look-around axes,
// the hotkeys, then the truck's input (only a change is passed on, so a scripted `drive`
// holds until the player does something else) and the firefighter's. Walking is relative to
// the camera in use: up the screen is away from it, right is to its right; a lean is never
// more than the stick's rim, whatever the direction.

#include <functional>
#include <utility>
#include <vector>

#include "engine/input/FrameInput.hpp"
#include "engine/runtime/World.hpp"
#include "engine/ui/TouchControls.hpp"
#include "engine/ui/UiLayout.hpp"

class PhysicsWorld;

class PlayerControls {
 public:
  // The widget layout of the screen as the player sees it, in drawable pixels.
  using Layout = std::function<std::vector<UiElement>(const World& world)>;

  enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

  PlayerControls(FrameInput& input, PhysicsWorld& physics, Layout layout)
      : input_(input), physics_(physics), layout_(std::move(layout)) {}

  // Forgets the last frame's key presses and look-around.
  void beginFrame();
  void key(Key key, bool down, bool repeat = false);
  void pointerDown(World& world, long long pointer, float x, float y);
  void pointerUp(World& world, long long pointer, float x, float y);
  void drag(World& world, long long pointer, float dx, float dy);
  // A stick or trigger at -1..1 (triggers 0..1), up the stick negative as controllers give it.
  void padAxis(PadAxis axis, float value);
  // The controller went away: nothing of it is held any more.
  void padGone() { pad_ = {}; }
  // The accelerometer's sideways reading, m/s².
  void setTilt(float sideways) { touch_.setTilt(sideways); }

  // The end of the frame's input: look-around, hotkeys, the truck, the firefighter.
  void apply(World& world);
  // The truck's input from what is held now; passed on when it changed.
  void applyDrive(World& world);
  // The firefighter's walk from the held keys and sticks; passed on when it changed.
  void applyWalk(World& world);

  std::vector<UiElement> layout(const World& world) const { return layout_(world); }

  // Along the ground, where the camera in use looks (unit length, y 0).
  static Vec3 lookAhead(const World& world);

  // Pointer movement of one drag, in drawable pixels, to axis units.
  static constexpr float kAxisPerPixel = 0.1f;
  // A stick or trigger nearer its rest than this share of its travel counts as at rest.
  static constexpr float kDeadZone = 0.15f;
  // Pixels of look-around per frame with the right stick pushed fully.
  static constexpr float kLookPixelsPerFrame = 12.0f;

 private:
  struct Press {
    long long pointer;   // the mouse, or a finger's id
    SceneObject button;  // none on a panel
  };
  // A pointer holding an on-screen stick: where it is now, and the stick's square.
  struct StickHold {
    long long pointer;
    SceneObject stick;
    UiRect area;
    float x;
    float y;
  };
  struct Pad {
    float steer = 0.0f;
    float walk = 0.0f;
    float gas = 0.0f;
    float brake = 0.0f;
    float lookX = 0.0f;
    float lookY = 0.0f;
  };

  SceneObject buttonAt(World& world, float x, float y);
  static bool onPanel(const std::vector<UiElement>& elements, float x, float y);
  void moveStick(World& world, StickHold& hold, float x, float y);
  void hotkeys(World& world);

  FrameInput& input_;
  PhysicsWorld& physics_;
  Layout layout_;
  std::vector<Press> presses_;
  std::vector<StickHold> sticks_;
  // Buttons whose hotkey was held at the end of the last frame.
  std::vector<SceneObject> hotkeysHeld_;
  TouchControls touch_;
  Pad pad_;
  float dragX_ = 0.0f;
  float dragY_ = 0.0f;
  float walkX_ = 0.0f;
  float walkY_ = 0.0f;
  DriveInput driven_;
};
