/*
 * Turns presses and moves on on-screen wheels, pedals, arrows and sliders into values kept on the
 * world's components, then sums those values into one throttle and steering. Calls to `down`,
 * `move` and `up` go through `holds_`, which keeps a pointer's control, its rectangle at the press
 * and the last position. `drive` changes nothing: it reads the components and adds the tilt
 * reading.
 */
#include "engine/ui/TouchControls.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/kinds/DriveControls.hpp"

namespace {

constexpr float kGravity = 9.81f;

float degrees(float radians) {
  return radians * 180.0f / std::numbers::pi_v<float>;
}

// Clockwise from straight up, as a driver turns a wheel; screen y grows downwards.
float angleAround(const UiRect& area, float x, float y) {
  // Zero straight above the centre, 90 to its right, with a jump between 180 and -180 straight
  // below that `turnWheel` evens out.
  return degrees(std::atan2(x - (area.x + area.w / 2.0f), (area.y + area.h / 2.0f) - y));
}

// The steering factor a sensitivity slider gives; without one, steering is as turned.
float gain(const World& world, const SceneObject& slider) {
  if (!slider.isSet() || !world.alive(slider.id())) return 1.0f;
  const ObjectComponents* c = world.componentsOf(slider.id());
  const SliderData* s = c != nullptr ? c->get<SliderData>() : nullptr;
  return s != nullptr ? 0.5f + s->value : 1.0f;
}

}  // namespace

bool TouchControls::down(World& world, const UiElement& element, long long pointer, float x,
                         float y) {
  if (element.kind != UiElement::Kind::Wheel && element.kind != UiElement::Kind::DriveButton &&
      element.kind != UiElement::Kind::Slider)
    return false;
  // A pointer that still holds something lets go first, so `holds_` has at most one entry per
  // pointer and the searches in `move` and `up` find the right one.
  up(world, pointer);
  holds_.push_back({pointer, element.object, element.rect, x, y});
  grab(world, holds_.back());
  return true;
}

// A slider jumps to the pointer at once; a wheel does nothing yet, as it turns only by later
// sweeps.
void TouchControls::grab(World& world, Hold& hold) {
  ObjectComponents* c = hold.control.alive() ? world.components(hold.control) : nullptr;
  if (c == nullptr) return;
  if (DriveButtonData* b = c->get<DriveButtonData>()) {
    b->held = true;
    if (b->action == DriveButtonData::Action::Calibrate) calibrate(world);
  } else if (c->get<SliderData>()) {
    slide(world, hold);
  }
}

// Whatever the device reads now is level from here on.
void TouchControls::calibrate(World& world) {
  if (!tilt_) return;
  for (const SceneObject& o : world.objects()) {
    ObjectComponents* c = world.components(o);
    if (c != nullptr && c->get<TiltData>()) c->get<TiltData>()->rest = *tilt_;
  }
}

void TouchControls::slide(World& world, Hold& hold) {
  ObjectComponents* c = hold.control.alive() ? world.components(hold.control) : nullptr;
  if (c == nullptr || c->get<SliderData>() == nullptr || hold.area.w <= 0.0f) return;
  // In an area starting at x 100 and 200 wide, a pointer at 150 gives 0.25; beyond either end the
  // value stays at 0 or 1.
  c->get<SliderData>()->value = std::clamp((hold.x - hold.area.x) / hold.area.w, 0.0f, 1.0f);
}

// The wheel follows the angle swept since the last move, so it may turn past half a circle.
void TouchControls::turnWheel(World& world, Hold& hold, float x, float y) {
  ObjectComponents* c = hold.control.alive() ? world.components(hold.control) : nullptr;
  SteeringWheelData* wheel = c != nullptr ? c->get<SteeringWheelData>() : nullptr;
  if (wheel == nullptr) return;
  float swept = angleAround(hold.area, x, y) - angleAround(hold.area, hold.x, hold.y);
  // Crossing straight below from 170 to -170 degrees gives -340, which becomes the true 20; with a
  // lock of 100 that adds 0.2 to the turn.
  if (swept > 180.0f) swept -= 360.0f;
  if (swept < -180.0f) swept += 360.0f;
  wheel->turn = std::clamp(wheel->turn + swept / wheel->lock, -1.0f, 1.0f);
}

bool TouchControls::move(World& world, long long pointer, float dx, float dy) {
  auto it = std::find_if(holds_.begin(), holds_.end(),
                         [&](const Hold& h) { return h.pointer == pointer; });
  if (it == holds_.end()) return false;
  float x = it->x + dx;
  float y = it->y + dy;
  // The wheel needs the old position still in the hold and the slider needs the new one, so the
  // update sits between them.
  turnWheel(world, *it, x, y);
  it->x = x;
  it->y = y;
  slide(world, *it);
  return true;
}

bool TouchControls::up(World& world, long long pointer) {
  auto it = std::find_if(holds_.begin(), holds_.end(),
                         [&](const Hold& h) { return h.pointer == pointer; });
  if (it == holds_.end()) return false;
  SceneObject control = it->control;
  // Erased before the search below, or the lifted finger would itself count as still holding the
  // pedal.
  holds_.erase(it);
  ObjectComponents* c = control.alive() ? world.components(control) : nullptr;
  if (c == nullptr) return true;
  if (SteeringWheelData* w = c->get<SteeringWheelData>()) w->turn = 0.0f;
  // Another finger may still hold the same pedal.
  if (DriveButtonData* b = c->get<DriveButtonData>())
    b->held = std::any_of(holds_.begin(), holds_.end(),
                          [&](const Hold& h) { return h.control == control; });
  return true;
}

bool TouchControls::holds(long long pointer) const {
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const Hold& h) { return h.pointer == pointer; });
}

DriveInput TouchControls::drive(const World& world, PhysicsWorld::SteeringSource source) const {
  using Source = PhysicsWorld::SteeringSource;
  using Action = DriveButtonData::Action;
  DriveInput in;
  for (const SceneObject& o : world.objects()) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    if (const DriveButtonData* b = c->get<DriveButtonData>(); b != nullptr && b->held) {
      // Gas and brake together cancel to 0; two gas pedals add up to 2 and are clamped to 1 below.
      if (b->action == Action::Gas) in.throttle += 1.0f;
      if (b->action == Action::Brake) in.throttle -= 1.0f;
      if (source == Source::Buttons && b->action == Action::Left)
        in.steer -= gain(world, b->sensitivity);
      if (source == Source::Buttons && b->action == Action::Right)
        in.steer += gain(world, b->sensitivity);
    }
    if (const SteeringWheelData* w = c->get<SteeringWheelData>(); w && source == Source::Wheel)
      in.steer += w->turn * gain(world, w->sensitivity);
    if (const TiltData* t = c->get<TiltData>(); t && tilt_ && source == Source::Tilt) {
      // The sideways pull at the full tilt angle: 30 degrees gives about 4.9 m/s², so a reading
      // 2.45 above rest steers half way before the gain.
      float full = kGravity * std::sin(t->fullTilt * std::numbers::pi_v<float> / 180.0f);
      in.steer += (*tilt_ - t->rest) / full * gain(world, t->sensitivity);
    }
  }
  in.throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  return in;
}
