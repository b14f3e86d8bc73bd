/*
 * Turns SDL events into the frame's input, button clicks and walking. sample() runs once per
 * frame: it clears the last frame's input, drains the event queue through handle(), then publishes
 * the summed drag, the walk direction and any due script events. Mouse and fingers share one path,
 * in which a press that starts on a button is remembered until its pointer comes up, and other
 * movement becomes look-around drag.
 */
#include "engine/input/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/app/AppHost.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/runner/ScriptedEvents.hpp"

namespace {

// The mouse's pointer id, set beside SDL's finger ids so that both can share presses_.
constexpr long long kMouse = -1;

std::optional<Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    // Android's Back button arrives as this key and acts as Escape.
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
  // Summed over all of the frame's motion events, since setAxis overwrites. An axis left unset
  // reads as 0.
  if (dragX_ != 0.0f) input_.setAxis("Mouse X", dragX_ * kAxisPerPixel);
  if (dragY_ != 0.0f) input_.setAxis("Mouse Y", dragY_ * kAxisPerPixel);
  // Comes after the event loop, so that keys pressed or released this frame already count.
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
      if (auto key = keyOf(e.key.keysym.sym)) {
        bool down = e.type == SDL_KEYDOWN;
        // Auto-repeat sends more key-downs while a key is held; only the first is a press. A key
        // tapped and released within one frame still shows in keyDown().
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
      // The mouse drags only while its left button is held, as a finger does by touching.
      if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) break;
      float dx = static_cast<float>(e.motion.xrel);
      float dy = static_cast<float>(e.motion.yrel);
      window_.toDrawable(dx, dy);
      drag(kMouse, dx, dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 on a drawable 1080 wide is
      // pixel 540.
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
      drag(e.tfinger.fingerId, e.tfinger.dx * static_cast<float>(w),
           e.tfinger.dy * static_cast<float>(h));
      break;
    default:
      break;
  }
}

// Lays the UI out afresh on each call, so the hit test follows the world as it is now. A miss
// gives an unset object.
SceneObject SdlInput::buttonAt(World& world, float x, float y) {
  std::vector<UiElement> elements = layout_(world);
  const UiElement* hit = UiLayout::buttonAt(elements, x, y);
  return hit != nullptr ? hit->object : SceneObject();
}

// A button is pressed when the pointer goes down and comes up on it, as on a phone.
void SdlInput::pointerDown(World& world, long long pointer, float x, float y) {
  // Drops a press whose release never arrived, so that each pointer has at most one entry.
  std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
  SceneObject button = buttonAt(world, x, y);
  if (button.isSet()) presses_.push_back({pointer, button});
}

void SdlInput::pointerUp(World& world, long long pointer, float x, float y) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.pointer == pointer; });
  // This pointer went down off any button, so coming up on one clicks nothing.
  if (it == presses_.end()) return;
  // Copied out first, as the erase invalidates the iterator.
  SceneObject pressed = it->button;
  presses_.erase(it);
  // The button may have died or moved since the pointer went down. Sliding off it before letting
  // go cancels the click.
  if (pressed.alive() && buttonAt(world, x, y) == pressed) world.click(pressed);
}

void SdlInput::drag(long long pointer, float dx, float dy) {
  // A drag that began on a button is no look-around.
  for (const Press& p : presses_)
    if (p.pointer == pointer) return;
  dragX_ += dx;
  // Screen y grows downwards, so it is negated: 10 pixels up arrives as -10 and adds 10.
  dragY_ -= dy;
}

// The held arrows or WASD walk the firefighter, when there is one to walk.
void SdlInput::walk(World& world) {
  // Two keys for one direction count once, and opposite directions cancel: Right with D gives 1,
  // Right with A gives 0.
  auto held = [&](Key a, Key b) { return input_.keyHeld(a) || input_.keyHeld(b) ? 1.0f : 0.0f; };
  float x = held(Key::Right, Key::D) - held(Key::Left, Key::A);
  float y = held(Key::Up, Key::W) - held(Key::Down, Key::S);
  // Only changes are sent on, so an idle keyboard does not keep overwriting the walk input with
  // zeros. Letting go sends one (0, 0).
  if (x == walkX_ && y == walkY_) return;
  bool walker = false;
  for (const SceneObject& o : world.objects()) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c != nullptr && c->character && c->character->joystick.alive()) walker = true;
  }
  // Leaves walkX_ and walkY_ as they were, so a key already held is tried again each frame and
  // takes effect once a walker appears.
  if (!walker) return;
  walkX_ = x;
  walkY_ = y;
  physics_.setWalkInput(world, x, y);
}
