#pragma once

#include <vector>

#include "engine/input/FrameInput.hpp"
#include "engine/runtime/World.hpp"
#include "engine/ui/PlayerControls.hpp"

class AppHost;
class PhysicsWorld;
class ScriptedEvents;
class SdlWindow;
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

// The window's input, sampled in the input phase: SDL's keys (Escape and the device's back key
// are Escape), mouse, fingers, game controllers and accelerometer, handed to the player's
// controls (PlayerControls), and closing the window. With a scenario script, its events of the
// frame apply after the window's.
class SdlInput final : public InputSource {
 public:
  using Layout = PlayerControls::Layout;

  SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
           Layout layout, ScriptedEvents* script = nullptr);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void sample(World& world) override;
  // Toggled by F3.
  bool showTriggers() const { return showTriggers_; }

 private:
  void handle(World& world, const SDL_Event& e);
  void controller(const SDL_Event& e);

  PlayerControls controls_;
  AppHost& app_;
  const SdlWindow& window_;
  ScriptedEvents* script_;
  bool showTriggers_ = false;
  bool devices_ = false;
  std::vector<_SDL_GameController*> pads_;
  std::vector<_SDL_Sensor*> sensors_;
};
