// The autopilot's steering, speed and walking rules; the overview is in Autopilot.hpp.

#include "app/Autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.hpp"
#include "platform/Log.hpp"

namespace {

// Frames the objective stays on screen before OK, as a player reads it.
constexpr long kBriefingFrames = 30;
// A drive point counts as passed this close, units.
constexpr float kPassRadius = 9.0f;
constexpr float kWalkRadius = 0.5f;
// How far behind a fire zone the firefighter lines up before walking in, units.
constexpr float kApproach = 3.5f;
// A path passing this close to a fire zone's middle would walk into it sideways, units.
constexpr float kZoneClearance = 2.6f;
// Braking the autopilot plans with, units per second squared (the truck manages more).
constexpr float kBraking = 2.5f;
// Slowest approach to the bay's centre, so the last metres do not stall.
constexpr float kCreepSpeed = 1.2f;
// Standing, for the controller: below this speed reverse throttle reverses.
constexpr float kStanding = 0.6f;
// How far ahead on the leg the truck aims, at the least, metres.
constexpr float kLookAhead = 8.0f;
// A change of heading at a drive point beyond this is a turn to slow down for.
constexpr float kTurnDegrees = 25.0f;

Vec3 flat(Vec3 v) {
  return {v.x, 0.0f, v.z};
}

float signedDegrees(Vec3 from, Vec3 to) {
  from = normalize(flat(from));
  to = normalize(flat(to));
  float c = std::clamp(dot(from, to), -1.0f, 1.0f);
  float a = toDegrees(std::acos(c));
  // Positive to the right, the way a positive steer turns.
  Vec3 right = cross(Vec3::up(), from);
  return dot(right, to) >= 0.0f ? a : -a;
}

bool callsOp(const ObjectComponents& c, std::string_view script, std::string_view op) {
  for (const ClickBinding& b : c.onClick) {
    if (b.op == nullptr || b.op->name != op || b.target.script == nullptr) continue;
    const ScriptType* t = b.target.script->type();
    if (t != nullptr && t->name == script) return true;
  }
  return false;
}

// The first active, interactable button whose click calls `script.op`.
SceneObject buttonCalling(World& world, const std::vector<SceneObject>& buttons,
                          std::string_view script, std::string_view op) {
  for (SceneObject o : buttons) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr || !c->get<ButtonData>() || !c->get<ButtonData>()->interactable) continue;
    if (o.activeInHierarchy() && callsOp(*c, script, op)) return o;
  }
  return {};
}

// The tags of the on-foot goals: the person, the drop point, a fire zone.
constexpr std::string_view kGoalTags[] = {"PickUpMan", "ComPoint", "fireCh"};

SceneObject activeWithTag(const std::vector<SceneObject>& goals, std::string_view tag) {
  for (SceneObject o : goals)
    if (o.tag() == tag && o.activeInHierarchy()) return o;
  return {};
}

// The first character whose joystick shows: the firefighter once dismounted.
SceneObject walker(World& world, const std::vector<SceneObject>& characters) {
  for (SceneObject o : characters) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr || !c->get<CharacterData>() || !o.activeInHierarchy()) continue;
    if (c->get<CharacterData>()->joystick.alive() &&
        c->get<CharacterData>()->joystick.activeInHierarchy())
      return o;
  }
  return {};
}

SceneObject activeTruck(World& world, const std::vector<SceneObject>& trucks) {
  for (SceneObject o : trucks) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c != nullptr && c->get<VehicleData>() && o.activeInHierarchy()) return o;
  }
  return {};
}

}  // namespace

// The nearest active object with `tag`.
SceneObject nearestWithTag(const std::vector<SceneObject>& goals, std::string_view tag, Vec3 from) {
  SceneObject best;
  float bestDistance = 0.0f;
  for (SceneObject o : goals) {
    if (o.tag() != tag || !o.activeInHierarchy()) continue;
    float d = distance(flat(o.position()), flat(from));
    if (!best.isSet() || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<DialogField> dialogFields(World& world, std::string_view field) {
  std::vector<DialogField> found;
  for (SceneObject o : world.objects()) {
    for (int i = 0; i < o.scriptCount(); ++i) {
      GameScript* s = o.scriptAt(i);
      const FieldInfo* f = s->type() ? s->type()->field(field) : nullptr;
      if (f != nullptr && f->kind == FieldKind::Object) found.push_back({s, f});
    }
  }
  return found;
}

std::optional<bool> dialogShown(const std::vector<DialogField>& fields) {
  std::optional<bool> shown;
  for (const DialogField& d : fields) {
    SceneObject dialog = std::get<SceneObject>(d.field->get(*d.script));
    bool on = dialog.alive() && dialog.activeInHierarchy();
    shown = shown.value_or(false) || on;
  }
  return shown;
}

std::optional<bool> resultDialogShown(World& world, std::string_view field) {
  return dialogShown(dialogFields(world, field));
}

const Autopilot::Lookups& Autopilot::lookups(World& world) {
  if (lookups_.layout == world.layoutVersion()) return lookups_;
  lookups_ = {};
  lookups_.layout = world.layoutVersion();
  lookups_.success = dialogFields(world, "dia_success");
  lookups_.failed = dialogFields(world, "dia_failed");
  lookups_.sprays = dialogFields(world, "waterSpray");
  for (SceneObject o : world.objects()) {
    if (std::find(std::begin(kGoalTags), std::end(kGoalTags), o.tag()) != std::end(kGoalTags))
      lookups_.goals.push_back(o);
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    if (c->get<ButtonData>()) lookups_.buttons.push_back(o);
    if (c->get<CharacterData>()) lookups_.characters.push_back(o);
    if (c->get<VehicleData>()) lookups_.trucks.push_back(o);
  }
  return lookups_;
}

void Autopilot::reset() {
  phase_ = Phase::Briefing;
  result_ = Result::Playing;
  drivePoints_.clear();
  walkPoints_.clear();
  next_ = 0;
  nextWalk_ = 0;
  lastTruck_.reset();
  linedUp_.reset();
  briefingFrames_ = 0;
  lookups_ = {};
  output_->stop();
}

void Autopilot::say(const std::string& line) {
  log_.write("autopilot: " + line);
}

bool Autopilot::readRoute(World& world) {
  SceneObject route = world.findPath("Route");
  if (!route.isSet()) {
    say("no object named 'Route' in this scene; nothing to drive");
    return false;
  }
  routeStart_ = route.position();
  for (int i = 0; i < route.childCount(); ++i) {
    SceneObject p = route.child(i);
    // Points are numbered (Drive1, Drive2, …) so that every name in a scene is unique.
    const std::string& name = p.name();
    if (name.starts_with("Walk")) {
      walkPoints_.push_back(p.position());
    } else if (name.starts_with("Drive")) {
      drivePoints_.push_back({p.position(), "Drive"});
    } else if (name == "Park") {
      drivePoints_.push_back({p.position(), "Park"});
    } else {
      say("route point '" + p.name() + "' is none of Drive, Park, Walk; skipped");
    }
  }
  if (drivePoints_.empty() || drivePoints_.back().phase != "Park") {
    say("the route does not end its drive at a 'Park' point");
    return false;
  }
  return true;
}

void Autopilot::sample(World& world) {
  if (inner_ != nullptr) inner_->sample(world);
  if (phase_ == Phase::Done) return;
  bool won = dialogShown(lookups(world).success).value_or(false);
  bool lost = dialogShown(lookups(world).failed).value_or(false);
  if (won || lost) {
    result_ = won ? Result::Won : Result::Lost;
    phase_ = Phase::Done;
    output_->drive(world, 0.0f, 0.0f);
    output_->walk(world, 0.0f, 0.0f);
    say(won ? "won" : "lost");
    return;
  }
  switch (phase_) {
    case Phase::Briefing: {
      if (++briefingFrames_ < kBriefingFrames) return;
      SceneObject ok = buttonCalling(world, lookups(world).buttons, "UIScript", "BtnOk");
      if (!ok.isSet()) return;
      world.click(ok);
      say("OK pressed");
      // Without a route there is nothing to play: the level runs out its clock.
      phase_ = readRoute(world) ? Phase::Driving : Phase::Stuck;
      return;
    }
    case Phase::Driving:
    case Phase::Parked:
      drive(world);
      return;
    case Phase::OnFoot:
    case Phase::Spraying:
      walk(world);
      return;
    case Phase::Stuck:
    case Phase::Done:
      return;
  }
}

float Autopilot::throttleFor(float target, float speed) {
  float t = std::clamp((target - speed) * 0.5f, -1.0f, 1.0f);
  // Reverse throttle reverses once the truck stands, and forward throttle drives: near
  // standing, only the direction asked for may push.
  if (target >= 0.0f && t < 0.0f && speed <= kStanding) return 0.0f;
  if (target <= 0.0f && t > 0.0f && speed >= -kStanding) return 0.0f;
  return t;
}

void Autopilot::drive(World& world) {
  if (walker(world, lookups(world).characters).isSet()) {
    output_->drive(world, 0.0f, 0.0f);
    phase_ = Phase::OnFoot;
    say("on foot");
    return;
  }
  SceneObject truck = activeTruck(world, lookups(world).trucks);
  if (!truck.isSet() || drivePoints_.empty()) {
    output_->drive(world, 0.0f, 0.0f);
    return;
  }
  Vec3 p = truck.position();
  Vec3 fwd = normalize(flat(truck.forward()));
  float dt = world.clock().deltaTime();
  float speed = 0.0f;
  if (lastTruck_ && dt > 0.0f) speed = dot(p - *lastTruck_, fwd) / dt;
  lastTruck_ = p;

  // Pass the drive points the truck has come near.
  while (next_ + 1 < drivePoints_.size() &&
         distance(flat(p), flat(drivePoints_[next_].position)) < kPassRadius)
    ++next_;
  const Waypoint& goal = drivePoints_[next_];
  Vec3 to = flat(goal.position - p);
  // Steer for a point a little ahead on the leg, not for its end: the truck comes back onto
  // the leg's line after a turn instead of running parallel to it.
  Vec3 from = flat(next_ == 0 ? routeStart_ : drivePoints_[next_ - 1].position);
  Vec3 leg = flat(goal.position) - from;
  float legLength = length(leg);
  Vec3 aim = to;
  if (legLength > 1e-3f) {
    float along = std::clamp(dot(flat(p) - from, leg) / legLength, 0.0f, legLength);
    float ahead = std::max(kLookAhead, std::fabs(speed) * 1.2f);
    aim = from + leg * (std::min(along + ahead, legLength) / legLength) - flat(p);
  }
  float steerDeg = signedDegrees(fwd, aim);
  float throttle = 0.0f;

  if (goal.phase == "Park") {
    float along = dot(fwd, to);
    float target = 0.0f;
    if (std::fabs(along) > kParkTolerance)
      target = std::copysign(
          std::clamp(std::sqrt(2.0f * kBraking * std::fabs(along)), kCreepSpeed, kCruiseSpeed),
          along);
    // Close in, the bay's axis is already the truck's: steering would only swing the tail.
    if (length(to) < 3.0f) steerDeg = 0.0f;
    // Backing up, the wheels steer the other way round.
    if (along < 0.0f) steerDeg = -steerDeg;
    throttle = throttleFor(target, speed);
    bool standing = target == 0.0f && std::fabs(speed) < 0.2f;
    if (standing && phase_ == Phase::Driving) {
      phase_ = Phase::Parked;
      say("parked");
    } else if (target != 0.0f) {
      phase_ = Phase::Driving;
    }
  } else {
    // Slow for the next turns, and for the bay, in time to brake.
    float target = kCruiseSpeed;
    float ahead = length(to);
    for (size_t j = next_; j < drivePoints_.size() && j < next_ + 3; ++j) {
      if (j > next_)
        ahead += distance(flat(drivePoints_[j - 1].position), flat(drivePoints_[j].position));
      float limit = kCruiseSpeed;
      if (drivePoints_[j].phase == "Park") {
        limit = kCreepSpeed;
      } else if (j + 1 < drivePoints_.size()) {
        Vec3 in = drivePoints_[j].position - (j == next_ ? p : drivePoints_[j - 1].position);
        Vec3 out = drivePoints_[j + 1].position - drivePoints_[j].position;
        if (std::fabs(signedDegrees(in, out)) > kTurnDegrees) limit = kTurnSpeed;
      }
      target = std::min(target, std::sqrt(limit * limit + 2.0f * kBraking * ahead));
    }
    throttle = throttleFor(target, speed);
  }
  output_->drive(world, throttle, std::clamp(steerDeg / kFullLockDegrees, -1.0f, 1.0f));
}

void Autopilot::walk(World& world) {
  SceneObject who = walker(world, lookups(world).characters);
  if (!who.isSet()) {
    output_->walk(world, 0.0f, 0.0f);
    // The joystick hides in a fire zone: from here on the water does the work. A spray
    // still on from the last fire carries on.
    if (phase_ != Phase::Spraying && !dialogShown(lookups(world).sprays).value_or(false)) {
      SceneObject water =
          buttonCalling(world, lookups(world).buttons, "ControlerScripts", "Extensher");
      if (!water.isSet()) return;
      world.click(water);
      say("water on");
    }
    phase_ = Phase::Spraying;
    return;
  }
  if (phase_ == Phase::Spraying) {
    // The joystick is back: that fire is out and another waits.
    phase_ = Phase::OnFoot;
    linedUp_.reset();
    say("next fire");
  }
  Vec3 p = who.position();
  std::optional<Vec3> goal = walkGoal(world, p);
  if (!goal) {
    output_->walk(world, 0.0f, 0.0f);
    return;
  }
  Vec3 d = flat(*goal - p);
  // The gait walks every direction at one speed: lean straight at the goal.
  if (length(d) > 0.0f) output_->walk(world, d.x / length(d), d.z / length(d));
}

std::optional<Vec3> Autopilot::walkGoal(World& world, Vec3 p) {
  while (nextWalk_ < walkPoints_.size() &&
         distance(flat(p), flat(walkPoints_[nextWalk_])) < kWalkRadius)
    ++nextWalk_;
  if (nextWalk_ < walkPoints_.size()) return walkPoints_[nextWalk_];
  for (const char* tag : {"PickUpMan", "ComPoint"}) {
    SceneObject o = activeWithTag(lookups(world).goals, tag);
    if (o.isSet()) return o.position();
  }
  SceneObject zone = nearestWithTag(lookups(world).goals, "fireCh", p);
  if (!zone.isSet()) return std::nullopt;
  // The spray goes where the firefighter faces: come into the zone from the side away from
  // its fire (the zone's parent), walking straight at the fire.
  SceneObject fire = zone.parent();
  if (!fire.isSet()) return zone.position();
  Vec3 away = flat(zone.position() - fire.position());
  if (length(away) < 1e-3f) return zone.position();
  away = normalize(away);
  Vec3 approach = zone.position() + away * kApproach;
  if (linedUp_ != zone.id() && distance(flat(p), flat(approach)) < kWalkRadius)
    linedUp_ = zone.id();
  if (linedUp_ == zone.id()) return zone.position();
  // Not through the zone on the way to the line-up point: round it, on the near side.
  Vec3 from = flat(p);
  Vec3 leg = flat(approach) - from;
  float legLength = length(leg);
  if (legLength > 1e-3f) {
    float t =
        std::clamp(dot(flat(zone.position()) - from, leg) / (legLength * legLength), 0.0f, 1.0f);
    if (distance(from + leg * t, flat(zone.position())) < kZoneClearance) {
      Vec3 side = cross(Vec3::up(), away);
      if (dot(from - flat(zone.position()), side) < 0.0f) side = side * -1.0f;
      return approach + side * kApproach;
    }
  }
  return approach;
}
