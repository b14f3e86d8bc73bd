#include "engine/window/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/host/AppHost.hpp"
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
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlInput::SdlInput(FrameInput& input, PhysicsWorld& physics, AppHost& app, const SdlWindow& window,
                   Layout layout, ScriptedEvents* script)
    : input_(input),
      physics_(physics),
      app_(app),
      window_(window),
      layout_(std::move(layout)),
      script_(script) {}

void SdlInput::sample(World& world) {
  input_.beginFrame();
  dragX_ = 0.0f;
  dragY_ = 0.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0)
    handle(world, e);
  if (dragX_ != 0.0f) input_.setAxis("Mouse X", dragX_ * kAxisPerPixel);
  if (dragY_ != 0.0f) input_.setAxis("Mouse Y", dragY_ * kAxisPerPixel);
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
    case SDL_FINGERMOTION:
      drag(world, e.tfinger.fingerId, e.tfinger.dx * static_cast<float>(w),
           e.tfinger.dy * static_cast<float>(h));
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
void SdlInput::pointerDown(World& world, long long pointer, float x, float y) {
  std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
  std::erase_if(sticks_, [&](const StickHold& s) { return s.pointer == pointer; });
  SceneObject button = buttonAt(world, x, y);
  if (button.isSet()) {
    presses_.push_back({pointer, button});
    return;
  }
  // The topmost stick under the pointer takes it; it is drawn after what lies beneath it.
  std::vector<UiElement> elements = layout_(world);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->kind != UiElement::Kind::Joystick || !it->rect.contains(x, y)) continue;
    sticks_.push_back({pointer, it->object, it->rect, x, y});
    moveStick(world, sticks_.back(), x, y);
    return;
  }
}

// The stick leans by how far the pointer is from its centre, full at its edge.
void SdlInput::moveStick(World& world, StickHold& hold, float x, float y) {
  hold.x = x;
  hold.y = y;
  ObjectComponents* c = hold.stick.alive() ? world.components(hold.stick) : nullptr;
  if (c == nullptr || !c->get<JoystickData>()) return;
  float half = std::max(1.0f, std::min(hold.area.w, hold.area.h) / 2.0f);
  c->get<JoystickData>()->horizontal =
      std::clamp((x - (hold.area.x + hold.area.w / 2.0f)) / half, -1.0f, 1.0f);
  c->get<JoystickData>()->vertical =
      std::clamp(((hold.area.y + hold.area.h / 2.0f) - y) / half, -1.0f, 1.0f);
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
  // A drag that began on a button is no look-around.
  for (const Press& p : presses_)
    if (p.pointer == pointer) return;
  dragX_ += dx;
  dragY_ -= dy;
}

// The held arrows or WASD walk the firefighter, when there is one to walk.
void SdlInput::walk(World& world) {
  auto held = [&](Key a, Key b) { return input_.keyHeld(a) || input_.keyHeld(b) ? 1.0f : 0.0f; };
  float x = held(Key::Right, Key::D) - held(Key::Left, Key::A);
  float y = held(Key::Up, Key::W) - held(Key::Down, Key::S);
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
