/*
 * Turns wishes for throttle, steering and walking into the touches, key presses or stick positions
 * a player would make. A Pulse stands between wish and device wherever the device can't give every
 * value, and its remainder lives on from frame to frame. Walking wishes pass through onScreen
 * first, as the controls read them relative to the camera. Touch reads the layout anew on each
 * call and remembers where its fingers are, so that a touch is sent when something changes; keys
 * and gamepad set their controls directly and need no layout.
 */
#include "app/DeviceOutputs.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/kinds/DriveControls.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/FontAtlas.hpp"

namespace {

// Each finger's id is this plus its Finger value, 100 to 105, so several can be down at once
// without being mixed up.
constexpr long long kFirstFinger = 100;
constexpr float kGravity = 9.81f;
// The most a finger sweeps round the wheel in one move, so a move never reads as the other way.
constexpr float kWheelStepDegrees = 60.0f;
// Of a key's or a pedal's full travel, the least wish a run of presses gives.
constexpr float kLeastPulse = 0.1f;

// What a sensitivity slider makes of a control's steering, as the controls read it.
float gainOf(const World& world, const SceneObject& slider) {
  if (!slider.isSet() || !world.alive(slider.id())) return 1.0f;
  const ObjectComponents* c = world.componentsOf(slider.id());
  const SliderData* s = c != nullptr ? c->get<SliderData>() : nullptr;
  return s != nullptr ? 0.5f + s->value : 1.0f;
}

const DriveButtonData* driveButton(const World& world, const UiElement& e) {
  const ObjectComponents* c = world.componentsOf(e.object.id());
  return c != nullptr ? c->get<DriveButtonData>() : nullptr;
}

// The result points into `elements`, so it is good only as long as that vector lives unchanged. An
// element is returned only if it has its DriveButtonData, which lets callers read that without a
// check.
const UiElement* findButton(const World& world, const std::vector<UiElement>& elements,
                            DriveButtonData::Action action) {
  for (const UiElement& e : elements) {
    if (e.kind != UiElement::Kind::DriveButton) continue;
    const DriveButtonData* b = driveButton(world, e);
    if (b != nullptr && b->action == action) return &e;
  }
  return nullptr;
}

const UiElement* findKind(const std::vector<UiElement>& elements, UiElement::Kind kind) {
  for (const UiElement& e : elements)
    if (e.kind == kind) return &e;
  return nullptr;
}

// Keys and sticks touch nothing, so their controls get an empty layout.
PlayerControls::Layout noScreen() {
  return [](const World&) { return std::vector<UiElement>{}; };
}

// Fingers straight on the player's controls, laid out on a screen of the reference size.
class ControlFingers final : public Fingers {
 public:
  ControlFingers(FrameInput& input, PhysicsWorld& physics)
      : font_(std::make_unique<FontAtlas>(FontAtlas::loadDefault())),
        controls_(input, physics, [font = font_.get()](const World& world) {
          return UiLayout::build(
              world, UiLayout::kReferenceWidth, UiLayout::kReferenceHeight,
              [font](std::string_view text, float px) { return font->width(text, px); });
        }) {}
  std::vector<UiElement> layout(const World& world) override { return controls_.layout(world); }
  void down(World& world, long long finger, float x, float y) override {
    controls_.pointerDown(world, finger, x, y);
  }
  // The controls take a drag as a distance, hence the difference of the two positions.
  void move(World& world, long long finger, float fromX, float fromY, float x, float y) override {
    controls_.drag(world, finger, x - fromX, y - fromY);
  }
  void up(World& world, long long finger, float x, float y) override {
    controls_.pointerUp(world, finger, x, y);
  }
  void tilt(float sideways) override { controls_.setTilt(sideways); }
  void drove(World& world) override { controls_.applyDrive(world); }

 private:
  // Must stay declared before controls_: the layout function given to the controls holds a bare
  // pointer to this font.
  std::unique_ptr<FontAtlas> font_;
  PlayerControls controls_;
};

}  // namespace

// Adds the wish to what is owed, gives a full step once at least half a step is owed, and takes
// that step off again. With step 1 and a steady wish of 0.4 the owed sums run 0.4, 0.8, 0.2, 0.6,
// 0, giving 0, 1, 0, 1, 0: two frames in five.
float Pulse::next(float wish, float step, bool analog) {
  if (analog && std::fabs(wish) >= step) return std::clamp(wish, -1.0f, 1.0f);
  // A wish this small is a foot off the pedal: pulsing it would only rock a standing truck.
  if (!analog && std::fabs(wish) < kLeastPulse * step) {
    owed_ = 0.0f;
    return 0.0f;
  }
  // Clamping to one step keeps the remainder within half a step for a steady step size, so a wish
  // beyond the device's reach doesn't pile up and act long after it has ended.
  owed_ += std::clamp(wish, -step, step);
  float out = owed_ >= step / 2.0f ? step : owed_ <= -step / 2.0f ? -step : 0.0f;
  owed_ -= out;
  return out;
}

// The inverse of the controls' turn from the screen to the ground.
ScreenLean onScreen(const World& world, float x, float z) {
  // The wish's parts across and along the view. Looking along +x, a wish of (1, 0) becomes right
  // 0, up 1. The length is kept only if the view direction has length 1 on the ground.
  Vec3 f = PlayerControls::lookAhead(world);
  return {x * f.z - z * f.x, x * f.x + z * f.z};
}

TouchOutput::TouchOutput(FrameInput& input, PhysicsWorld& physics)
    : TouchOutput(physics, std::make_unique<ControlFingers>(input, physics)) {}

TouchOutput::TouchOutput(PhysicsWorld& physics, std::unique_ptr<Fingers> fingers)
    : physics_(physics), fingers_(std::move(fingers)) {}

void TouchOutput::hold(World& world, Finger finger, const UiElement* control, bool on) {
  Touch& t = touches_[finger];
  // Acts on changes alone, so it can be called every frame. A held finger stays where it landed or
  // was last moved, and lifts from there.
  if (on && control != nullptr && !t.down) {
    t = {true, control->rect.x + control->rect.w / 2.0f, control->rect.y + control->rect.h / 2.0f};
    fingers_->down(world, kFirstFinger + finger, t.x, t.y);
  } else if ((!on || control == nullptr) && t.down) {
    t.down = false;
    fingers_->up(world, kFirstFinger + finger, t.x, t.y);
  }
}

void TouchOutput::moveTo(World& world, Finger finger, float x, float y) {
  Touch& t = touches_[finger];
  // The old position is needed for the move, so the new one is stored after it.
  if (!t.down || (x == t.x && y == t.y)) return;
  fingers_->move(world, kFirstFinger + finger, t.x, t.y, x, y);
  t.x = x;
  t.y = y;
}

// A finger goes down at the top of the rim and sweeps round to the turn wished for.
void TouchOutput::steerWheel(World& world, const UiElement* wheel, float steer) {
  const ObjectComponents* c = wheel != nullptr ? world.componentsOf(wheel->object.id()) : nullptr;
  const SteeringWheelData* w = c != nullptr ? c->get<SteeringWheelData>() : nullptr;
  // With no wheel on screen the finger lifts, and a later touch starts again from the top.
  if (w == nullptr) {
    hold(world, kWheel, nullptr, false);
    return;
  }
  const UiRect& r = wheel->rect;
  float cx = r.x + r.w / 2.0f;
  float cy = r.y + r.h / 2.0f;
  float rim = 0.4f * std::min(r.w, r.h);
  if (!touches_[kWheel].down) {
    // Set here and not through hold, which would land on the hub, where a finger has no angle. The
    // top of the rim counts as angle 0.
    touches_[kWheel] = {true, cx, cy - rim};
    wheelAngle_ = 0.0f;
    fingers_->down(world, kFirstFinger + kWheel, cx, cy - rim);
  }
  float turn = std::clamp(steer / gainOf(world, w->sensitivity), -1.0f, 1.0f);
  float wanted = turn * w->lock;
  // Large turns go in several moves within the same frame. With a lock of 150, a wish of 1 and a
  // gain of 1.5, the angle wanted is 100 degrees, reached from 0 by moves of 60 and 40.
  while (wheelAngle_ != wanted) {
    wheelAngle_ += std::clamp(wanted - wheelAngle_, -kWheelStepDegrees, kWheelStepDegrees);
    float a = wheelAngle_ * std::numbers::pi_v<float> / 180.0f;
    moveTo(world, kWheel, cx + rim * std::sin(a), cy - rim * std::cos(a));
  }
}

void TouchOutput::drive(World& world, float throttle, float steer) {
  using Action = DriveButtonData::Action;
  using Source = PhysicsWorld::SteeringSource;
  std::vector<UiElement> shown = fingers_->layout(world);
  // One signed value serves both pedals, so gas and brake are never wanted together.
  float t = throttle_.next(throttle, 1.0f, false);
  hold(world, kGas, findButton(world, shown, Action::Gas), t > 0.0f);
  hold(world, kBrake, findButton(world, shown, Action::Brake), t < 0.0f);

  Source source = physics_.steeringSource();
  const UiElement* left = findButton(world, shown, Action::Left);
  const UiElement* right = findButton(world, shown, Action::Right);
  float s = 0.0f;
  if (source == Source::Buttons && left != nullptr && right != nullptr) {
    const DriveButtonData* b = driveButton(world, *right);
    // The gain is what one press is worth, so it is the pulse's step. At gain 1.5 a steady wish of
    // 1 presses two frames in three; at 0.5 the wish is clamped and the button stays down.
    s = steer_.next(steer, gainOf(world, b->sensitivity), false);
  }
  // Under any other steering source s is still 0, which lifts both fingers.
  hold(world, kLeft, left, s < 0.0f);
  hold(world, kRight, right, s > 0.0f);
  if (source == Source::Wheel) {
    steerWheel(world, findKind(shown, UiElement::Kind::Wheel), steer);
  } else {
    hold(world, kWheel, nullptr, false);
  }
  // Tilt has nothing to touch: the device is held at the angle wished for.
  if (source == Source::Tilt) {
    for (const SceneObject& o : world.objects()) {
      const ObjectComponents* c = world.componentsOf(o.id());
      const TiltData* tilt = c != nullptr ? c->get<TiltData>() : nullptr;
      if (tilt == nullptr || !world.activeInHierarchy(o.id())) continue;
      // Gravity's share across the screen at full tilt: for 30 degrees, 9.81 * 0.5, about 4.9.
      // Half steering at gain 1 then reads about 2.45 from rest.
      float full = kGravity * std::sin(tilt->fullTilt * std::numbers::pi_v<float> / 180.0f);
      fingers_->tilt(tilt->rest + steer / gainOf(world, tilt->sensitivity) * full);
      break;
    }
  }
  fingers_->drove(world);
}

void TouchOutput::walk(World& world, float x, float z) {
  const UiElement* stick = nullptr;
  std::vector<UiElement> shown = fingers_->layout(world);
  if (x != 0.0f || z != 0.0f) stick = findKind(shown, UiElement::Kind::Joystick);
  // A zero wish or a hidden stick lifts the finger, which ends the walk.
  hold(world, kStick, stick, stick != nullptr);
  if (stick == nullptr) return;
  ScreenLean lean = onScreen(world, x, z);
  // Half the stick's shorter side stands for a full lean, and at least one pixel. On a 200 by 200
  // stick, a lean of right 0.6, up 0.8 puts the finger 60 right of and 80 above the centre; screen
  // y grows downwards.
  float half = std::max(1.0f, std::min(stick->rect.w, stick->rect.h) / 2.0f);
  moveTo(world, kStick, stick->rect.x + stick->rect.w / 2.0f + lean.right * half,
         stick->rect.y + stick->rect.h / 2.0f - lean.up * half);
}

// The controls forget a finger's old hold when the same finger next goes down.
void TouchOutput::stop() {
  // wheelAngle_ needs no reset here, since the next touch on the wheel sets it to 0.
  touches_ = {};
}

KeysOutput::KeysOutput(FrameInput& input, PhysicsWorld& physics)
    : input_(input), controls_(input, physics, noScreen()) {}

// A key already down stays down without a second press.
void KeysOutput::hold(Key key, bool on) {
  controls_.key(key, on, input_.keyHeld(key));
}

// The truck's controller reads the held keys itself.
void KeysOutput::drive(World&, float throttle, float steer) {
  // Both keys of a pair are set every frame, so a change of sign releases the opposite key.
  float t = throttle_.next(throttle, 1.0f, false);
  hold(Key::Up, t > 0.0f);
  hold(Key::Down, t < 0.0f);
  float s = steer_.next(steer, 1.0f, false);
  hold(Key::Right, s > 0.0f);
  hold(Key::Left, s < 0.0f);
}

// Of the eight ways (and standing), the one nearest to what is owed, as the controls walk it.
void KeysOutput::walk(World& world, float x, float z) {
  ScreenLean wish = onScreen(world, x, z);
  owed_.right += wish.right;
  owed_.up += wish.up;
  int bestX = 0;
  int bestY = 0;
  // Starts as the miss of standing still, and a tie keeps standing. A steady wish of up 0.5 thus
  // stands on the first frame, when 0.5 is owed, and steps on the second, when 1 is.
  float best = std::hypot(owed_.right, owed_.up);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      float len = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
      if (len == 0.0f) continue;
      float miss = std::hypot(owed_.right - dx / len, owed_.up - dy / len);
      if (miss < best) {
        best = miss;
        bestX = dx;
        bestY = dy;
      }
    }
  }
  float len = std::hypot(static_cast<float>(bestX), static_cast<float>(bestY));
  if (len > 0.0f) {
    // Takes off the unit step just chosen and carries the rest over. A wish of (0.6, 0.8) picks
    // the diagonal, about (0.71, 0.71), and leaves (-0.11, 0.09) owed.
    owed_.right -= bestX / len;
    owed_.up -= bestY / len;
  }
  hold(Key::Right, bestX > 0);
  hold(Key::Left, bestX < 0);
  hold(Key::Up, bestY > 0);
  hold(Key::Down, bestY < 0);
  controls_.applyWalk(world);
}

// Driving and walking share the arrow keys, so a key left down from one would act in the other.
void KeysOutput::stop() {
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right})
    hold(k, false);
  owed_ = {0.0f, 0.0f};
}

GamepadOutput::GamepadOutput(FrameInput& input, PhysicsWorld& physics)
    : controls_(input, physics, noScreen()) {}

void GamepadOutput::drive(World& world, float throttle, float steer) {
  using Axis = PlayerControls::PadAxis;
  // The sign picks the trigger and the other gets 0: -0.7 is left trigger 0.7. Wishes inside the
  // dead zone, which the controls would ignore, become pulses at its edge.
  float t = throttle_.next(throttle, PlayerControls::kDeadZone, true);
  controls_.padAxis(Axis::RightTrigger, std::max(t, 0.0f));
  controls_.padAxis(Axis::LeftTrigger, std::max(-t, 0.0f));
  controls_.padAxis(Axis::LeftX, steer_.next(steer, PlayerControls::kDeadZone, true));
  controls_.applyDrive(world);
}

void GamepadOutput::walk(World& world, float x, float z) {
  using Axis = PlayerControls::PadAxis;
  ScreenLean lean = onScreen(world, x, z);
  // Each axis has its own remainder, so a small sideways lean can pulse while the forward one
  // passes straight through.
  controls_.padAxis(Axis::LeftX, walkX_.next(lean.right, PlayerControls::kDeadZone, true));
  // Up the stick is negative.
  controls_.padAxis(Axis::LeftY, -walkY_.next(lean.up, PlayerControls::kDeadZone, true));
  controls_.applyWalk(world);
}

void GamepadOutput::stop() {
  controls_.padGone();
}
