/*
 * Turns the state of the world after a frame into one SoundFrame: loops set afresh and a list of
 * one-shots to start. The listen() call first brings the id lists up to date and fixes the
 * listener, then the gathering methods write into the shared frame_. Presses, scene switches and
 * cues are found by comparing with what the last call left behind, so each call consumes them. The
 * returned reference is to frame_ itself, so play() has to take it before the next listen()
 * overwrites it.
 */
#include "engine/sound/SoundSystem.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/kinds/PhysicsData.hpp"
#include "engine/kinds/RenderData.hpp"
#include "platform/Physics.hpp"
#include "platform/Widgets.hpp"

namespace {

// How far from the middle a sound to one side is put: never wholly in one ear.
constexpr float kPanWidth = 0.7f;

uint64_t keyOf(ObjectId id) {
  // Index in the high half, generation in the low: index 5, generation 2 gives 0x0000000500000002.
  // The cues() method takes keys apart in the same order, so both must change together.
  return (uint64_t{id.index} << 32) | id.generation;
}

OneShot shotOf(CueSound cue) {
  switch (cue) {
    case CueSound::Coin:
      return OneShot::Coin;
    case CueSound::Success:
      return OneShot::Success;
    case CueSound::Failure:
      return OneShot::Failure;
    case CueSound::Crash:
      return OneShot::Crash;
    case CueSound::Click:
      break;
  }
  return OneShot::Button;
}

LoopParams& loopOf(SoundFrame& f, Loop l) {
  return f.loops[static_cast<size_t>(l)];
}

}  // namespace

const SoundFrame& SoundSystem::listen(World& world, PhysicsWorld& physics) {
  // The lists hold ids, not pointers, and their users check alive() again. The starting value
  // UINT64_MAX makes the first call scan.
  if (world.layoutVersion() != seenLayout_) {
    rescan(world);
    seenLayout_ = world.layoutVersion();
  }
  // A loop that nothing claims below must not carry on with last frame's values.
  frame_.loops = {};
  frame_.shots.clear();
  Listener at = listener(world);
  // A world held still (paused, or a dialog over it) keeps its loops quiet; the one-shots of
  // the buttons and dialogs are still heard.
  if (world.clock().timeScale() > 0.0f) {
    vehicles(world, physics, at);
    sources(world, at);
  }
  // These run in a held world too; were clicks() skipped, the presses made meanwhile would all
  // sound on release.
  crashes(world, physics, at);
  clicks(world);
  cues(world);
  return frame_;
}

void SoundSystem::play(const SoundFrame& frame, AudioMixer& mixer) {
  for (int l = 0; l < kLoopCount; ++l)
    mixer.setLoop(static_cast<Loop>(l), frame.loops[static_cast<size_t>(l)]);
  for (const SoundFrame::Shot& s : frame.shots)
    mixer.play(s.shot, s.gain, s.pan);
}

void SoundSystem::rescan(World& world) {
  cameras_.clear();
  vehicles_.clear();
  sources_.clear();
  cues_.clear();
  for (const SceneObject& o : world.objects()) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    if (c->get<CameraData>()) cameras_.push_back(o.id());
    if (c->get<VehicleData>()) vehicles_.push_back(o.id());
    if (c->get<SoundSourceData>()) sources_.push_back(o.id());
    if (c->get<SoundCueData>()) cues_.push_back(o.id());
  }
}

SoundSystem::Listener SoundSystem::listener(World& world) const {
  std::optional<ObjectId> chosen;
  for (ObjectId id : cameras_) {
    if (!world.alive(id) || !world.activeInHierarchy(id)) continue;
    if (world.componentsOf(id)->get<FollowCameraData>()) {
      chosen = id;
      break;
    }
    // Only the first plain camera is remembered, and the search goes on, since a follow camera
    // later in the list still wins.
    if (!chosen) chosen = id;
  }
  if (!chosen) return {};
  Pose pose = world.worldPose(*chosen);
  return {pose.position, pose.rotation * Vec3::right()};
}

SoundSystem::Placed SoundSystem::place(const Listener& at, Vec3 position) {
  Vec3 to = position - at.position;
  float d = length(to);
  // At the listener itself there is no direction to divide out, so the sound is centred at
  // distance 0.
  if (d < 1e-4f) return {};
  // The dot product over the distance is the cosine of the angle to the listener's right. A sound
  // 3 to the right and 4 ahead is 5 away and gets 3 / 5 * 0.7 = 0.42; one straight ahead or behind
  // gets 0.
  return {d, std::clamp(dot(to, at.right) / d, -1.0f, 1.0f) * kPanWidth};
}

// The engine and the siren follow the nearest vehicle that is being driven.
void SoundSystem::vehicles(World& world, PhysicsWorld& physics, const Listener& at) {
  std::optional<Placed> nearest;
  for (ObjectId id : vehicles_) {
    if (!world.alive(id)) continue;
    std::optional<VehicleReading> r = physics.vehicleReading(world, id);
    if (!r || !r->control) continue;
    Placed p = place(at, world.worldPose(id).position);
    // At equal distance the vehicle listed first keeps the loops.
    if (nearest && nearest->distance <= p.distance) continue;
    nearest = p;
    const ObjectComponents& c = *world.componentsOf(id);
    const VehicleData& v = *c.get<VehicleData>();
    float speed = std::fabs(r->forwardSpeed);
    LoopParams& engine = loopOf(frame_, Loop::Engine);
    engine = {};
    engine.on = true;
    engine.distance = p.distance;
    engine.pan = p.pan;
    // Reversing counts like driving forward, and speeds past maxSpeed stay at 1.
    engine.speed = std::clamp(speed / v.maxSpeed, 0.0f, 1.0f);
    engine.throttle = std::fabs(r->throttle);
    LoopParams& siren = loopOf(frame_, Loop::Siren);
    // Cleared even when this vehicle has no siren, or the siren of a farther vehicle handled
    // earlier would go on beside the wrong engine.
    siren = {};
    const SirenData* s = c.get<SirenData>();
    if (s != nullptr && speed >= s->minSpeed) {
      siren.on = true;
      siren.gain = s->gain;
      siren.distance = p.distance;
      siren.pan = p.pan;
    }
  }
}

// Water and fire: the nearest of each kind that is sounding.
void SoundSystem::sources(World& world, const Listener& at) {
  std::array<float, kLoopCount> nearest;
  nearest.fill(INFINITY);
  for (ObjectId id : sources_) {
    if (!world.alive(id) || !world.activeInHierarchy(id)) continue;
    const ObjectComponents& c = *world.componentsOf(id);
    const SoundSourceData& s = *c.get<SoundSourceData>();
    float amount = s.size;
    // A live gauge scales the size by its fill: size 2 at fill 0.25 gives 0.5. Without one the
    // size stands as it is.
    if (s.sizeFrom.alive()) {
      const auto* gauge = static_cast<const ImageData*>(
          world.component(s.sizeFrom.id(), componentType<ImageData>()));
      if (gauge != nullptr) amount *= std::clamp(gauge->fillAmount, 0.0f, 1.0f);
    }
    Loop loop = Loop::Fire;
    if (s.sound == SourceSound::Water) {
      const ParticleEmitterData* e = c.get<ParticleEmitterData>();
      if (e == nullptr || !e->emitting) continue;
      loop = Loop::Water;
    }
    // Dropped before distances are compared, so a source burnt down to nothing cannot hide a
    // farther one that still sounds.
    if (amount <= 0.0f) continue;
    Placed p = place(at, world.worldPose(id).position);
    size_t i = static_cast<size_t>(loop);
    if (p.distance >= nearest[i]) continue;
    nearest[i] = p.distance;
    LoopParams& l = frame_.loops[i];
    l = {};
    l.on = true;
    l.gain = s.gain;
    l.amount = amount;
    l.distance = p.distance;
    l.pan = p.pan;
  }
}

void SoundSystem::crashes(World& world, PhysicsWorld& physics, const Listener& at) {
  for (const ContactHit& hit : physics.hitsLastFrame()) {
    for (ObjectId id : {hit.a, hit.b}) {
      const ObjectComponents* c = world.componentsOf(id);
      if (c == nullptr || !c->get<VehicleData>()) continue;
      float lost = hit.impulse / c->get<VehicleData>()->mass;
      // Goes on to the other side of the contact: the same impulse may barely slow a heavy vehicle
      // and still be a crash for a light one.
      if (lost < kCrashSpeed) continue;
      Placed p = place(at, world.worldPose(id).position);
      // An impulse of 6000 on a mass of 1500 loses 4 m/s, so the gain is 4 / 8 = 0.5. Distance is
      // worked in on the next line because a Shot, unlike a loop, has no distance field.
      float loud = std::min(1.0f, lost / kLoudCrashSpeed);
      frame_.shots.push_back({OneShot::Crash, loud * AudioMixer::attenuation(p.distance), p.pan});
      // Two vehicles meeting make one crash.
      break;
    }
  }
}

void SoundSystem::clicks(World& world) {
  uint64_t n = world.clicks() - clicksSeen_;
  // Catches up with the whole count, so presses above the cap are dropped, not put off: of 5
  // presses, 3 sound and 2 never do.
  clicksSeen_ = world.clicks();
  for (uint64_t i = 0; i < std::min<uint64_t>(n, kClicksPerFrame); ++i)
    frame_.shots.push_back({OneShot::Button, 1.0f, 0.0f});
}

void SoundSystem::cues(World& world) {
  // Objects of a scene that went, and those of the one that came, set off nothing.
  bool switched = world.scenesActivated() != scenesSeen_;
  scenesSeen_ = world.scenesActivated();
  // Must come before the walk below, which would otherwise take the old scene's vanished objects
  // for hidden ones and fire their cues.
  if (switched) cueStates_.clear();
  auto fire = [&](const SoundCueData& cue) {
    frame_.shots.push_back({shotOf(cue.cue), cue.gain, 0.0f});
  };
  for (auto it = cueStates_.begin(); it != cueStates_.end();) {
    ObjectId id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first)};
    if (world.alive(id)) {
      ++it;
      continue;
    }
    // An object destroyed while shown counts as hidden. Its cue comes from the copy kept in the
    // state, as the object is no longer there to be asked.
    if (it->second.shown && it->second.cue.when == CueWhen::Hidden) fire(it->second.cue);
    it = cueStates_.erase(it);
  }
  for (ObjectId id : cues_) {
    if (!world.alive(id)) continue;
    const SoundCueData& cue = *world.componentsOf(id)->get<SoundCueData>();
    bool shown = world.activeInHierarchy(id);
    // An object met for the first time is only recorded, so appearing already shown makes no
    // sound; it takes a later change to fire.
    auto [it, fresh] = cueStates_.try_emplace(keyOf(id), CueState{cue, shown});
    if (fresh) continue;
    bool was = it->second.shown;
    it->second = {cue, shown};
    // Fires only on a change in the direction the cue waits for: a Hidden cue sounds on going from
    // shown to hidden, not on the way back.
    if (shown != was && (shown ? CueWhen::Shown : CueWhen::Hidden) == cue.when) fire(cue);
  }
}
