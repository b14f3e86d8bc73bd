#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/input/FrameInput.hpp"
#include "engine/runtime/World.hpp"
#include "engine/ui/TouchControls.hpp"
#include "engine/ui/UiLayout.hpp"

class AppHost;
class PhysicsWorld;
class ScriptedEvents;
class SdlWindow;
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

// The window's input, sampled in the input phase: keys (held ones drive the truck and walk
// the firefighter; Escape and the device's back key are Escape), pointer and finger drags as
// the "Mouse X" / "Mouse Y" axes, clicks and taps on buttons and their hotkeys, pointers and
// fingers holding on-screen sticks, steering wheels, pedals and sliders, a game controller, the
// device's accelerometer, and closing the window. With a scenario script, its events of the frame
// apply after the window's.
class SdlInput final : public InputSource {
 public:
  // The widget layout of the screen as the player sees it, in drawable pixels.
  using Layout = std::function<std::vector<UiElement>(const World& world)>;

  SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
           Layout layout, ScriptedEvents* script = nullptr);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void sample(World& world) override;
  // Toggled by F3.
  bool showTriggers() const { return showTriggers_; }

  // Pointer movement of one drag, in drawable pixels, to axis units.
  static constexpr float kAxisPerPixel = 0.1f;
  // A stick or trigger nearer its rest than this share of its travel counts as at rest.
  static constexpr float kDeadZone = 0.15f;
  // Pixels of look-around per frame with the right stick pushed fully.
  static constexpr float kLookPixelsPerFrame = 12.0f;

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
  struct Pad {
    float steer = 0.0f;
    float walk = 0.0f;
    float gas = 0.0f;
    float brake = 0.0f;
    float lookX = 0.0f;
    float lookY = 0.0f;
  };

  void handle(World& world, const SDL_Event& e);
  void controller(const SDL_Event& e);
  void pointerDown(World& world, long long pointer, float x, float y);
  void pointerUp(World& world, long long pointer, float x, float y);
  void drag(World& world, long long pointer, float dx, float dy);
  SceneObject buttonAt(World& world, float x, float y);
  void moveStick(World& world, StickHold& hold, float x, float y);
  void hotkeys(World& world);
  void drive(World& world);
  void walk(World& world);

  FrameInput& input_;
  PhysicsWorld& physics_;
  AppHost& app_;
  const SdlWindow& window_;
  Layout layout_;
  ScriptedEvents* script_;
  bool devices_ = false;
  std::vector<_SDL_GameController*> pads_;
  std::vector<_SDL_Sensor*> sensors_;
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
