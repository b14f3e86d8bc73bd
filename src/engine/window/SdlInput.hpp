#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/input/FrameInput.hpp"
#include "engine/runtime/World.hpp"
#include "engine/ui/UiLayout.hpp"

class AppHost;
class PhysicsWorld;
class ScriptedEvents;
class SdlWindow;
union SDL_Event;

// The window's input, sampled in the input phase: keys (held ones drive the truck and walk
// the firefighter; Escape and the device's back key are Escape), pointer and finger drags as
// the "Mouse X" / "Mouse Y" axes, clicks and taps on buttons, a pointer or finger held on an
// on-screen joystick tilting it, and closing the window. With a
// scenario script, its events of the frame apply after the window's.
class SdlInput final : public InputSource {
 public:
  // The widget layout of the screen as the player sees it, in drawable pixels.
  using Layout = std::function<std::vector<UiElement>(const World& world)>;

  SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
           Layout layout, ScriptedEvents* script = nullptr);

  void sample(World& world) override;
  // Toggled by F3.
  bool showTriggers() const { return showTriggers_; }

  // Pointer movement of one drag, in drawable pixels, to axis units.
  static constexpr float kAxisPerPixel = 0.1f;

 private:
  bool showTriggers_ = false;
  struct Press {
    long long pointer;  // the mouse, or a finger's id
    SceneObject button;
  };
  // A pointer holding an on-screen stick: where it is now, and the stick's square.
  struct StickHold {
    long long pointer;
    SceneObject stick;
    UiRect area;
    float x;
    float y;
  };

  void handle(World& world, const SDL_Event& e);
  void pointerDown(World& world, long long pointer, float x, float y);
  void pointerUp(World& world, long long pointer, float x, float y);
  void drag(World& world, long long pointer, float dx, float dy);
  SceneObject buttonAt(World& world, float x, float y);
  void moveStick(World& world, StickHold& hold, float x, float y);
  void walk(World& world);

  FrameInput& input_;
  PhysicsWorld& physics_;
  AppHost& app_;
  const SdlWindow& window_;
  Layout layout_;
  ScriptedEvents* script_;
  std::vector<Press> presses_;
  std::vector<StickHold> sticks_;
  float dragX_ = 0.0f;
  float dragY_ = 0.0f;
  float walkX_ = 0.0f;
  float walkY_ = 0.0f;
};
