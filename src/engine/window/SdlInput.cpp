/*
 * Turns SDL's events into calls on the player's controls, once a frame. Sampling opens the frame
 * on the controls, drains the event queue through the handler, lets the controls apply what they
 * gathered, and runs the script's due events last. Mouse and fingers share the same pointer calls,
 * told apart by an id, and positions are converted to drawable pixels first. Controllers come and
 * go through events, while sensors are opened once at construction.
 */
#include "engine/window/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/host/AppHost.hpp"
#include "engine/runner/ScriptedEvents.hpp"
#include "engine/window/SdlWindow.hpp"
#include "engine/window/SensorTilt.hpp"

namespace {

// The mouse's pointer id, in the place where fingers pass their SDL fingerId.
constexpr long long kMouse = -1;

// Matches the keycode, not the physical position, so W, A, S and D follow the letters of the
// player's keyboard layout. Keys without a value here are dropped by the handler.
std::optional<Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_e:
      return Key::E;
    case SDLK_f:
      return Key::F;
    case SDLK_p:
      return Key::P;
    default:
      return std::nullopt;
  }
}

// The game controller's buttons that stand for keys: A sprays, B goes back, Start pauses.
std::optional<Key> keyOf(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Return;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::P;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::Space;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The app, window and script are kept by reference or pointer, so they must outlive this object;
// the script may be null.
SdlInput::SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
                   Layout layout, ScriptedEvents* script)
    : controls_(input, physics, std::move(layout)), app_(app), window_(window), script_(script) {
  // Without controllers or sensors the game still plays by touch and keys.
  devices_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
  // With devices_ false the destructor leaves alone a subsystem that did not start.
  if (!devices_) return;
  // Controllers need no such loop: SDL also reports those already plugged in as added, and the
  // event opens them.
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
      if (SDL_Sensor* s = SDL_SensorOpen(i)) sensors_.push_back(s);
}

// Devices are closed while their subsystem still runs. A controller unplugged earlier has already
// left pads_, so it is not closed twice.
SdlInput::~SdlInput() {
  for (SDL_GameController* p : pads_)
    SDL_GameControllerClose(p);
  for (SDL_Sensor* s : sensors_)
    SDL_SensorClose(s);
  if (devices_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInput::sample(World& world) {
  controls_.beginFrame();
  SDL_Event e;
  // Runs until the queue is empty, so a press and release that both came since the last frame are
  // handed over in this one, in order.
  while (SDL_PollEvent(&e) != 0)
    handle(world, e);
  controls_.apply(world);
  if (script_ != nullptr) script_->applyDue(world);
}

void SdlInput::handle(World& world, const SDL_Event& e) {
  int w = 0;
  int h = 0;
  // Finger events give fractions of the window, so they need the current size: x 0.25 on a surface
  // 1280 wide is pixel 320.
  window_.drawableSize(w, h);
  switch (e.type) {
    case SDL_QUIT:
      app_.quit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // F3 is the developer's, never the game's: it shows the trigger volumes.
      if (e.key.keysym.sym == SDLK_F3) {
        // A held key sends repeated downs, which would flip the view back and forth.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) showTriggers_ = !showTriggers_;
        break;
      }
      if (auto key = keyOf(e.key.keysym.sym))
        controls_.key(*key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    // Touches also arrive as mouse events from SDL; they are taken as fingers only.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      float x = static_cast<float>(e.button.x);
      float y = static_cast<float>(e.button.y);
      window_.toDrawable(x, y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        controls_.pointerDown(world, kMouse, x, y);
      } else {
        controls_.pointerUp(world, kMouse, x, y);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      // Motion without the left button held is hovering, not a drag.
      if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) break;
      float dx = static_cast<float>(e.motion.xrel);
      float dy = static_cast<float>(e.motion.yrel);
      // The conversion only scales, with no offset, so it suits differences as well as positions.
      window_.toDrawable(dx, dy);
      controls_.drag(world, kMouse, dx, dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      float x = e.tfinger.x * static_cast<float>(w);
      float y = e.tfinger.y * static_cast<float>(h);
      if (e.type == SDL_FINGERDOWN) {
        controls_.pointerDown(world, e.tfinger.fingerId, x, y);
      } else {
        controls_.pointerUp(world, e.tfinger.fingerId, x, y);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
      controller(e);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto key = keyOf(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        controls_.key(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    // Readings of a sensor known to be something else than an accelerometer are not tilt.
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (s != nullptr && SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) break;
      // Which of the device's axes runs across the screen depends on how it is turned.
      controls_.setTilt(sidewaysTilt(SDL_GetDisplayOrientation(window_.display()), e.sensor.data));
      break;
    }
    case SDL_FINGERMOTION:
      controls_.drag(world, e.tfinger.fingerId, e.tfinger.dx * static_cast<float>(w),
                     e.tfinger.dy * static_cast<float>(h));
      break;
    default:
      break;
  }
}

// Every open pad feeds the same axes: the controls are not told which one a value or a removal
// came from.
void SdlInput::controller(const SDL_Event& e) {
  using Axis = PlayerControls::PadAxis;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // Here `which` is a device index, but in the removal event below it is an instance id; the two
    // are not interchangeable.
    if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    SDL_GameController* p = SDL_GameControllerFromInstanceID(e.cdevice.which);
    if (p == nullptr) return;
    // Taken off the list before closing, or the destructor would close it again.
    std::erase(pads_, p);
    SDL_GameControllerClose(p);
    controls_.padGone();
    return;
  }
  // Sticks read -32768 to 32767, so full right is 1 and full left a hair past -1; triggers run
  // from 0 to 1.
  float v = static_cast<float>(e.caxis.value) / 32767.0f;
  switch (e.caxis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      controls_.padAxis(Axis::LeftX, v);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      controls_.padAxis(Axis::LeftY, v);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      controls_.padAxis(Axis::RightTrigger, v);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      controls_.padAxis(Axis::LeftTrigger, v);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      controls_.padAxis(Axis::RightX, v);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      controls_.padAxis(Axis::RightY, v);
      break;
    default:
      break;
  }
}
