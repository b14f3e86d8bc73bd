#include "engine/window/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/host/AppHost.hpp"
#include "engine/kinds/HotkeyData.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/runner/ScriptedEvents.hpp"
#include "engine/window/SdlWindow.hpp"

namespace {

constexpr long long kMouse = -1;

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

float axisValue(Sint16 raw, float deadZone) {
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  return std::abs(v) < deadZone ? 0.0f : v;
}

// Along the ground, where the player looks: the first active follow camera, else the first
// active camera, as the view is chosen; straight down, its up stands for ahead.
Vec3 lookAhead(const World& world) {
  std::optional<Vec3> camera;
  for (const SceneObject& o : world.objects()) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    bool follow = c->get<FollowCameraData>() != nullptr;
    if (!follow && (c->get<CameraData>() == nullptr || camera)) continue;
    Quat r = world.worldPose(o.id()).rotation;
    Vec3 f = r * Vec3::forward();
    if (std::hypot(f.x, f.z) < 0.1f) f = r * Vec3::up();
    camera = f;
    if (follow) break;
  }
  Vec3 f = camera.value_or(Vec3::forward());
  float len = std::hypot(f.x, f.z);
  return len > 0.0f ? Vec3{f.x / len, 0.0f, f.z / len} : Vec3::forward();
}

// A push up the screen walks away from the camera, a push right walks to its right.
void towardsCamera(const World& world, float& x, float& y) {
  Vec3 f = lookAhead(world);
  float wx = x * f.z + y * f.x;
  float wz = -x * f.x + y * f.z;
  x = std::clamp(wx, -1.0f, 1.0f);
  y = std::clamp(wz, -1.0f, 1.0f);
}

}  // namespace

SdlInput::SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
                   Layout layout, ScriptedEvents* script)
    : input_(input),
      physics_(physics),
      app_(app),
      window_(window),
      layout_(std::move(layout)),
      script_(script) {
  // Without controllers or sensors the game still plays by touch and keys.
  devices_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
  if (!devices_) return;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
      if (SDL_Sensor* s = SDL_SensorOpen(i)) sensors_.push_back(s);
}

SdlInput::~SdlInput() {
  for (SDL_GameController* p : pads_)
    SDL_GameControllerClose(p);
  for (SDL_Sensor* s : sensors_)
    SDL_SensorClose(s);
  if (devices_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInput::sample(World& world) {
  input_.beginFrame();
  dragX_ = 0.0f;
  dragY_ = 0.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0)
    handle(world, e);
  dragX_ += pad_.lookX * kLookPixelsPerFrame;
  dragY_ -= pad_.lookY * kLookPixelsPerFrame;
  if (dragX_ != 0.0f) input_.setAxis("Mouse X", dragX_ * kAxisPerPixel);
  if (dragY_ != 0.0f) input_.setAxis("Mouse Y", dragY_ * kAxisPerPixel);
  hotkeys(world);
  drive(world);
  walk(world);
  if (script_ != nullptr) script_->applyDue(world);
}

void SdlInput::handle(World& world, const SDL_Event& e) {
  int w = 0;
  int h = 0;
  window_.drawableSize(w, h);
  switch (e.type) {
    case SDL_QUIT:
      app_.quit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // F3 is the developer's, never the game's: it shows the trigger volumes.
      if (e.key.keysym.sym == SDLK_F3) {
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) showTriggers_ = !showTriggers_;
        break;
      }
      if (auto key = keyOf(e.key.keysym.sym)) {
        bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.repeat == 0) input_.pressKey(*key);
        input_.holdKey(*key, down);
      }
      break;
    // Touches also arrive as mouse events from SDL; they are taken as fingers only.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      float x = static_cast<float>(e.button.x);
      float y = static_cast<float>(e.button.y);
      window_.toDrawable(x, y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        pointerDown(world, kMouse, x, y);
      } else {
        pointerUp(world, kMouse, x, y);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) break;
      float dx = static_cast<float>(e.motion.xrel);
      float dy = static_cast<float>(e.motion.yrel);
      window_.toDrawable(dx, dy);
      drag(world, kMouse, dx, dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      float x = e.tfinger.x * static_cast<float>(w);
      float y = e.tfinger.y * static_cast<float>(h);
      if (e.type == SDL_FINGERDOWN) {
        pointerDown(world, e.tfinger.fingerId, x, y);
      } else {
        pointerUp(world, e.tfinger.fingerId, x, y);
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
      if (auto key = keyOf(static_cast<SDL_GameControllerButton>(e.cbutton.button))) {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (down) input_.pressKey(*key);
        input_.holdKey(*key, down);
      }
      break;
    // Readings of a sensor known to be something else than an accelerometer are not tilt.
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (s != nullptr && SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) break;
      // Held sideways, as the game is played, the device's y axis runs across the screen.
      touch_.setTilt(-e.sensor.data[1]);
      break;
    }
    case SDL_FINGERMOTION:
      drag(world, e.tfinger.fingerId, e.tfinger.dx * static_cast<float>(w),
           e.tfinger.dy * static_cast<float>(h));
      break;
    default:
      break;
  }
}

void SdlInput::controller(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    SDL_GameController* p = SDL_GameControllerFromInstanceID(e.cdevice.which);
    if (p == nullptr) return;
    std::erase(pads_, p);
    SDL_GameControllerClose(p);
    pad_ = {};
    return;
  }
  float v = axisValue(e.caxis.value, kDeadZone);
  switch (e.caxis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad_.steer = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      // Up the stick is negative, up the screen is forward.
      pad_.walk = -v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      pad_.gas = v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      pad_.brake = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      pad_.lookX = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      pad_.lookY = v;
      break;
    default:
      break;
  }
}

SceneObject SdlInput::buttonAt(World& world, float x, float y) {
  std::vector<UiElement> elements = layout_(world);
  const UiElement* hit = UiLayout::buttonAt(elements, x, y);
  return hit != nullptr ? hit->object : SceneObject();
}

// A button is pressed when the pointer goes down and comes up on it, as on a phone.
// The topmost control under the pointer takes it; it is drawn after what lies beneath it.
void SdlInput::pointerDown(World& world, long long pointer, float x, float y) {
  std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
  std::erase_if(sticks_, [&](const StickHold& s) { return s.pointer == pointer; });
  touch_.up(world, pointer);
  std::vector<UiElement> elements = layout_(world);
  const UiElement* hit = UiLayout::controlAt(elements, x, y);
  if (hit == nullptr) return;
  if (hit->kind == UiElement::Kind::Button) {
    presses_.push_back({pointer, hit->object});
  } else if (hit->kind == UiElement::Kind::Joystick) {
    sticks_.push_back({pointer, hit->object, hit->rect, x, y});
    moveStick(world, sticks_.back(), x, y);
  } else {
    touch_.down(world, *hit, pointer, x, y);
  }
}

// The stick leans by how far the pointer is from its centre, full at its edge.
void SdlInput::moveStick(World& world, StickHold& hold, float x, float y) {
  hold.x = x;
  hold.y = y;
  ObjectComponents* c = hold.stick.alive() ? world.components(hold.stick) : nullptr;
  if (c == nullptr || !c->get<JoystickData>()) return;
  float half = std::max(1.0f, std::min(hold.area.w, hold.area.h) / 2.0f);
  float right = std::clamp((x - (hold.area.x + hold.area.w / 2.0f)) / half, -1.0f, 1.0f);
  float up = std::clamp(((hold.area.y + hold.area.h / 2.0f) - y) / half, -1.0f, 1.0f);
  towardsCamera(world, right, up);
  c->get<JoystickData>()->horizontal = right;
  c->get<JoystickData>()->vertical = up;
}

void SdlInput::pointerUp(World& world, long long pointer, float x, float y) {
  auto held = std::find_if(sticks_.begin(), sticks_.end(),
                           [&](const StickHold& s) { return s.pointer == pointer; });
  if (held != sticks_.end()) {
    // Let go, the stick springs back to the middle.
    moveStick(world, *held, held->area.x + held->area.w / 2.0f, held->area.y + held->area.h / 2.0f);
    sticks_.erase(held);
    return;
  }
  if (touch_.up(world, pointer)) return;
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.pointer == pointer; });
  if (it == presses_.end()) return;
  SceneObject pressed = it->button;
  presses_.erase(it);
  if (pressed.alive() && buttonAt(world, x, y) == pressed) world.click(pressed);
}

void SdlInput::drag(World& world, long long pointer, float dx, float dy) {
  for (StickHold& s : sticks_) {
    if (s.pointer == pointer) {
      moveStick(world, s, s.x + dx, s.y + dy);
      return;
    }
  }
  if (touch_.move(world, pointer, dx, dy)) return;
  // A drag that began on a button is no look-around.
  for (const Press& p : presses_)
    if (p.pointer == pointer) return;
  dragX_ += dx;
  dragY_ -= dy;
}

// A key presses its button as it goes down, and, for a switch held by the key, again as it
// comes up; a press and release within one frame does both. Of the buttons shown with the same
// key, the one drawn on top (last in scene order) takes it: the back key closes the dialog over
// a screen, not the screen too.
void SdlInput::hotkeys(World& world) {
  std::vector<SceneObject> holding;
  std::set<Key> taken;
  const std::vector<SceneObject> all = world.objects();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const SceneObject& o = *it;
    const ObjectComponents* c = world.componentsOf(o.id());
    const HotkeyData* k = c != nullptr ? c->get<HotkeyData>() : nullptr;
    if (k == nullptr) continue;
    bool was = std::find(hotkeysHeld_.begin(), hotkeysHeld_.end(), o) != hotkeysHeld_.end();
    bool now = input_.keyHeld(k->key) || input_.keyHeld(k->alternate);
    if (was) {
      if (now) {
        holding.push_back(o);
      } else if (k->release && world.alive(o.id())) {
        world.click(o);
      }
      continue;
    }
    bool usable = world.activeInHierarchy(o.id()) && c->get<ButtonData>() &&
                  c->get<ButtonData>()->interactable;
    bool pressed = input_.keyDown(k->key) || input_.keyDown(k->alternate);
    if (!usable || !pressed || taken.count(k->key) != 0) continue;
    taken.insert(k->key);
    taken.insert(k->alternate);
    world.click(o);
    if (now) {
      holding.push_back(o);
    } else if (k->release) {
      world.click(o);
    }
  }
  hotkeysHeld_ = std::move(holding);
}

// The on-screen controls and the controller drive the truck. Only a change is passed on, so
// a scripted `drive` holds until the player does something else.
void SdlInput::drive(World& world) {
  DriveInput in = touch_.drive(world, physics_.steeringSource());
  in.steer = std::clamp(in.steer + pad_.steer, -1.0f, 1.0f);
  in.throttle = std::clamp(in.throttle + pad_.gas - pad_.brake, -1.0f, 1.0f);
  if (in.throttle == driven_.throttle && in.steer == driven_.steer) return;
  driven_ = in;
  physics_.setDriveInput(in.throttle, in.steer);
}

// The held arrows or WASD, or the controller's left stick, walk the firefighter relative to
// the camera, when there is one to walk.
void SdlInput::walk(World& world) {
  auto held = [&](Key a, Key b) { return input_.keyHeld(a) || input_.keyHeld(b) ? 1.0f : 0.0f; };
  float x =
      std::clamp(held(Key::Right, Key::D) - held(Key::Left, Key::A) + pad_.steer, -1.0f, 1.0f);
  float y = std::clamp(held(Key::Up, Key::W) - held(Key::Down, Key::S) + pad_.walk, -1.0f, 1.0f);
  towardsCamera(world, x, y);
  if (x == walkX_ && y == walkY_) return;
  bool walker = false;
  for (const SceneObject& o : world.objects()) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c != nullptr && c->get<CharacterData>() && c->get<CharacterData>()->joystick.alive())
      walker = true;
  }
  if (!walker) return;
  walkX_ = x;
  walkY_ = y;
  physics_.setWalkInput(world, x, y);
}
