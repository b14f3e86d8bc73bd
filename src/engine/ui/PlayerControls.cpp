#include "engine/ui/PlayerControls.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/kinds/HotkeyData.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace {

// A push up the screen walks away from the camera, a push right walks to its right; a push
// past the rim (a corner of the stick's square, two keys at once) leans as far as the rim.
void towardsCamera(const World& world, float& x, float& y) {
  float lean = std::hypot(x, y);
  if (lean > 1.0f) {
    x /= lean;
    y /= lean;
  }
  Vec3 f = PlayerControls::lookAhead(world);
  float wx = x * f.z + y * f.x;
  float wz = -x * f.x + y * f.z;
  x = wx;
  y = wz;
}

float outsideDeadZone(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  return std::abs(v) < PlayerControls::kDeadZone ? 0.0f : v;
}

}  // namespace

// The first active follow camera, else the first active camera, as the view is chosen;
// straight down, its up stands for ahead.
Vec3 PlayerControls::lookAhead(const World& world) {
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

void PlayerControls::beginFrame() {
  input_.beginFrame();
  dragX_ = 0.0f;
  dragY_ = 0.0f;
}

void PlayerControls::key(Key key, bool down, bool repeat) {
  if (down && !repeat) input_.pressKey(key);
  input_.holdKey(key, down);
}

void PlayerControls::padAxis(PadAxis axis, float value) {
  float v = outsideDeadZone(value);
  switch (axis) {
    case PadAxis::LeftX:
      pad_.steer = v;
      break;
    case PadAxis::LeftY:
      // Up the stick is negative, up the screen is forward.
      pad_.walk = -v;
      break;
    case PadAxis::RightTrigger:
      pad_.gas = v;
      break;
    case PadAxis::LeftTrigger:
      pad_.brake = v;
      break;
    case PadAxis::RightX:
      pad_.lookX = v;
      break;
    case PadAxis::RightY:
      pad_.lookY = v;
      break;
  }
}

bool PlayerControls::onPanel(const std::vector<UiElement>& elements, float x, float y) {
  for (const UiElement& e : elements)
    if (!e.overlay && e.background && e.rect.contains(x, y)) return true;
  return false;
}

SceneObject PlayerControls::buttonAt(World& world, float x, float y) {
  std::vector<UiElement> elements = layout_(world);
  const UiElement* hit = UiLayout::buttonAt(elements, x, y);
  return hit != nullptr ? hit->object : SceneObject();
}

// The topmost control under the pointer takes it; it is drawn after what lies beneath it.
void PlayerControls::pointerDown(World& world, long long pointer, float x, float y) {
  std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
  std::erase_if(sticks_, [&](const StickHold& s) { return s.pointer == pointer; });
  touch_.up(world, pointer);
  std::vector<UiElement> elements = layout_(world);
  const UiElement* hit = UiLayout::controlAt(elements, x, y);
  if (hit == nullptr) {
    // On a panel (a dialog, a banner) the pointer holds nothing, and its drag is no look-around.
    if (onPanel(elements, x, y)) presses_.push_back({pointer, SceneObject()});
    return;
  }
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
void PlayerControls::moveStick(World& world, StickHold& hold, float x, float y) {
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

void PlayerControls::pointerUp(World& world, long long pointer, float x, float y) {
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

void PlayerControls::drag(World& world, long long pointer, float dx, float dy) {
  for (StickHold& s : sticks_) {
    if (s.pointer == pointer) {
      moveStick(world, s, s.x + dx, s.y + dy);
      return;
    }
  }
  if (touch_.move(world, pointer, dx, dy)) return;
  // A drag that began on a button or a panel is no look-around.
  for (const Press& p : presses_)
    if (p.pointer == pointer) return;
  dragX_ += dx;
  dragY_ -= dy;
}

void PlayerControls::apply(World& world) {
  dragX_ += pad_.lookX * kLookPixelsPerFrame;
  dragY_ -= pad_.lookY * kLookPixelsPerFrame;
  if (dragX_ != 0.0f) input_.setAxis("Mouse X", dragX_ * kAxisPerPixel);
  if (dragY_ != 0.0f) input_.setAxis("Mouse Y", dragY_ * kAxisPerPixel);
  hotkeys(world);
  applyDrive(world);
  applyWalk(world);
}

// A key presses its button as it goes down, and, for a switch held by the key, again as it
// comes up; a press and release within one frame does both. Of the buttons shown with the same
// key, the one drawn on top (last in scene order) takes it: the back key closes the dialog over
// a screen, not the screen too.
void PlayerControls::hotkeys(World& world) {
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

// The keys drive through the world's input, which the truck's controller reads itself.
void PlayerControls::applyDrive(World& world) {
  DriveInput in = touch_.drive(world, physics_.steeringSource());
  in.steer = std::clamp(in.steer + pad_.steer, -1.0f, 1.0f);
  in.throttle = std::clamp(in.throttle + pad_.gas - pad_.brake, -1.0f, 1.0f);
  if (in.throttle == driven_.throttle && in.steer == driven_.steer) return;
  driven_ = in;
  physics_.setDriveInput(in.throttle, in.steer);
}

// The held arrows or WASD, or the controller's left stick, when there is someone to walk.
void PlayerControls::applyWalk(World& world) {
  auto held = [&](Key a, Key b) { return input_.keyHeld(a) || input_.keyHeld(b) ? 1.0f : 0.0f; };
  float x = held(Key::Right, Key::D) - held(Key::Left, Key::A) + pad_.steer;
  float y = held(Key::Up, Key::W) - held(Key::Down, Key::S) + pad_.walk;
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
