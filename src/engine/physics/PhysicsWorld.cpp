#include "engine/physics/PhysicsWorld.hpp"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/kinds/Kinds.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/ColliderBody.hpp"
#include "engine/physics/FollowCamera.hpp"
#include "engine/physics/ParticleSystem.hpp"
#include "engine/physics/Traffic.hpp"
#include "engine/physics/TriggerBoxPair.hpp"
#include "engine/runtime/World.hpp"

namespace {

// The usual group and mask test, and never a pair within one branch of the hierarchy.
struct OwnerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
      return false;
    const PhysicsOwner* oa = ownerOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const PhysicsOwner* ob = ownerOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (oa == nullptr || ob == nullptr) return true;
    return !(oa->object == ob->object) && !oa->descendsFrom(ob->object) &&
           !ob->descendsFrom(oa->object);
  }
};

BodyType bodyTypeOf(const ObjectComponents& c) {
  if (c.get<BodyData>()) return c.get<BodyData>()->type;
  if (c.get<VehicleData>()) return BodyType::Dynamic;
  if (c.get<TrafficCarData>()) return BodyType::Kinematic;
  return BodyType::Static;
}

float massOf(const ObjectComponents& c) {
  if (c.get<VehicleData>()) return c.get<VehicleData>()->mass;
  return c.get<BodyData>() ? c.get<BodyData>()->mass : 1.0f;
}

Vec3 lossyScale(World& world, ObjectId id) {
  Vec3 s = Vec3::one();
  for (ObjectId at = id; at.generation != 0; at = world.parent(at)) {
    Vec3 l = world.localScale(at);
    s = {s.x * l.x, s.y * l.y, s.z * l.z};
  }
  return s;
}

// Bullet fills its pools when the world is made; a level meets a few dozen contacts at a
// time, and more than the pools hold are allocated one by one.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  // Room in the pool for our own algorithm too (Bullet's largest is larger still).
  info.m_customCollisionAlgorithmMaxElementSize = sizeof(TriggerBoxPair);
  return info;
}

bool controlsShown(const SceneObject& controls) {
  return !controls.isSet() || (controls.alive() && controls.activeInHierarchy());
}

}  // namespace

// Everything the physics engine keeps for one object.
struct PhysicsWorld::Mirror {
  ObjectId id;
  uint64_t serial = 0;
  bool active = false;
  bool dead = false;
  bool camera = false;
  // An orbiting follow camera's memory of its last frame.
  OrbitState orbit;
  bool warned = false;
  // A static collider or an empty mirror: followed only when its object changed.
  bool resting = false;
  // Any other mirror of an inactive object: followed only when its object changed too, as
  // nothing it would do then reaches Bullet.
  bool idle = false;
  // Listed among this frame's changed resting mirrors.
  bool marked = false;
  size_t slot = 0;
  // The object's data the flags come from, kept while the layout holds.
  const ColliderData* collider = nullptr;
  const BodyData* bodyData = nullptr;
  // The same for the parts a fixed step drives.
  const VehicleData* vehicleData = nullptr;
  const CharacterData* characterData = nullptr;
  const TrafficCarData* trafficData = nullptr;
  const ParticleEmitterData* emitterData = nullptr;
  BodyType impliedType = BodyType::Static;
  // Destroyed bottom up: the controllers hold on to the body.
  std::unique_ptr<ColliderBody> body;
  std::unique_ptr<VehicleController> vehicle;
  std::unique_ptr<TrafficCar> traffic;
  std::unique_ptr<CharacterController> character;
  std::unique_ptr<ParticleSystem> emitter;
};

PhysicsWorld::PhysicsWorld(Log& log)
    : log_(log),
      config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<StaticBatchBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<MovingBodiesWorld>(dispatcher_.get(), broadphase_.get(),
                                                 solver_.get(), config_.get())),
      ghostPairs_(std::make_unique<btGhostPairCallback>()),
      filter_(std::make_unique<OwnerFilter>()),
      boxBox_(std::make_unique<TriggerBoxPair::CreateFunc>()) {
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxBox_.get());
  world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static bodies sleep; only what moves needs its bounds refreshed every step.
  world_->setForceUpdateAllAabbs(false);
  btOverlappingPairCache* pairs = broadphase_->getOverlappingPairCache();
  pairs->setInternalGhostPairCallback(ghostPairs_.get());
  pairs->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Mirrors take their objects out of the Bullet world, which must still exist.
  mirrors_.clear();
}

PhysicsOwner PhysicsWorld::ownerFor(World& world, ObjectId id, uint64_t serial) const {
  PhysicsOwner o{id, serial, {}};
  for (ObjectId at = world.parent(id); at.generation != 0; at = world.parent(at))
    o.ancestors.push_back(at);
  return o;
}

void PhysicsWorld::step(World& world, float scaledSeconds) {
  VehicleSettings settings = world.vehicleSettings();
  steering_ = settings.useSteeringWheel() ? SteeringSource::Wheel
              : settings.useTilt()        ? SteeringSource::Tilt
                                          : SteeringSource::Buttons;
  sync(world);
  pending_ += static_cast<double>(scaledSeconds);
  const double step = static_cast<double>(kStep);
  hits_.clear();
  int n = 0;
  while (pending_ >= step && n < kMaxStepsPerFrame) {
    pending_ -= step;
    fixedStep(world);
    hits_.insert(hits_.end(), tracker_.hits().begin(), tracker_.hits().end());
    ++n;
  }
  if (n == kMaxStepsPerFrame) pending_ = 0.0;
  for (Mirror* m : cameras_) {
    if (!m->active) continue;
    const ObjectComponents* c = world.componentsOf(m->id);
    if (c != nullptr && c->get<FollowCameraData>())
      followTarget(world, m->id, *c->get<FollowCameraData>(), scaledSeconds, m->orbit);
  }
}

void PhysicsWorld::sync(World& world) {
  // A load adds its static colliders all at once; the broadphase builds their tree in one go.
  broadphase_->beginBatch();
  if (world.layoutVersion() != seenLayout_) {
    rescan(world);
    seenLayout_ = world.layoutVersion();
    // Every mirror is followed below, changed or not.
    world.takeChanged(changed_);
    syncAll(world);
  } else {
    syncChanged(world);
  }
  broadphase_->endBatch();
}

void PhysicsWorld::syncAll(World& world) {
  bool anyDead = false;
  for (const auto& m : mirrors_)
    if (!follow(world, *m)) anyDead = true;
  if (anyDead) dropDead();
  sortMirrors();
}

// The followed mirrors and the resting ones whose object or an ancestor changed (a handle's
// edit of a collider's or body's flags counts), merged back into scene order.
void PhysicsWorld::syncChanged(World& world) {
  world.takeChanged(changed_);
  due_.clear();
  for (ObjectId id : changed_)
    markTree(world, id);
  std::sort(due_.begin(), due_.end(), [](Mirror* a, Mirror* b) { return a->slot < b->slot; });
  bool anyDead = false;
  bool retyped = false;
  bool regroup = false;
  size_t f = 0;
  size_t d = 0;
  while (f < followed_.size() || d < due_.size()) {
    bool takeFollowed =
        d == due_.size() || (f < followed_.size() && followed_[f]->slot < due_[d]->slot);
    Mirror& m = takeFollowed ? *followed_[f++] : *due_[d++];
    m.marked = false;
    BodyType before = m.body ? m.body->type() : BodyType::Static;
    if (!follow(world, m)) anyDead = true;
    if (m.body && m.body->type() != before) retyped = true;
    // Switched on while idle, or off while followed.
    if (!m.resting && m.idle == m.active) regroup = true;
  }
  if (anyDead) dropDead();
  if (anyDead || retyped || regroup) sortMirrors();
}

bool PhysicsWorld::follow(World& world, Mirror& m) {
  const ObjectComponents* c = world.componentsOf(m.id);
  if (c == nullptr) {
    m.dead = true;
    return false;
  }
  m.active = world.activeInHierarchy(m.id);
  // Only a collider and a character take the pose; emitters and cameras are followed for less.
  // The component data was last looked up when the layout changed, and still holds.
  bool collider = m.body && m.collider;
  Pose pose = collider || m.character ? world.worldPose(m.id) : Pose{};
  if (collider)
    m.body->sync(m.active, m.collider->isTrigger, m.bodyData ? m.bodyData->type : m.impliedType,
                 pose);
  if (m.vehicle) m.vehicle->sync();
  if (m.character) m.character->sync(m.active, pose);
  if (m.emitter && !m.active) m.emitter->clear();
  return true;
}

void PhysicsWorld::dropDead() {
  for (const auto& m : mirrors_) {
    if (!m->dead) continue;
    tracker_.forget(m->serial);
    // The slot may already hold the mirror of a newer object.
    if (bySlot_[m->id.index] == m.get()) bySlot_[m->id.index] = nullptr;
  }
  std::erase_if(mirrors_, [](const auto& m) { return m->dead; });
}

// Lists the resting mirrors of `id` and everything below it: they moved with it.
void PhysicsWorld::markTree(World& world, ObjectId id) {
  if (id.index >= waitingBelow_.size()) waitingBelow_.resize(id.index + 1);
  WaitingBelow& w = waitingBelow_[id.index];
  if (!(w.id == id) || w.groups != groupsVersion_) {
    w.id = id;
    w.groups = groupsVersion_;
    w.mirrors.clear();
    subtree_.clear();
    world.appendSubtree(id, subtree_);
    for (ObjectId at : subtree_) {
      Mirror* m = mirrorOf(at);
      if (m != nullptr && (m->resting || m->idle)) w.mirrors.push_back(m);
    }
  }
  for (Mirror* m : w.mirrors) {
    if (m->marked) continue;
    m->marked = true;
    due_.push_back(m);
  }
}

PhysicsWorld::Mirror* PhysicsWorld::mirrorOf(ObjectId id) const {
  if (id.index >= bySlot_.size()) return nullptr;
  Mirror* m = bySlot_[id.index];
  return m != nullptr && m->id == id ? m : nullptr;
}

void PhysicsWorld::sortMirrors() {
  ++groupsVersion_;
  followed_.clear();
  stepped_.clear();
  cameras_.clear();
  for (size_t i = 0; i < mirrors_.size(); ++i) {
    Mirror& m = *mirrors_[i];
    m.slot = i;
    bool parts = m.vehicle || m.traffic || m.character || m.emitter;
    bool moves = m.body && m.body->type() != BodyType::Static;
    m.resting = !parts && !moves && !m.camera;
    m.idle = !m.resting && !m.active;
    if (!m.resting && !m.idle) followed_.push_back(&m);
    if (parts || (m.body && m.body->type() == BodyType::Dynamic)) stepped_.push_back(&m);
    if (m.camera) cameras_.push_back(&m);
  }
}

void PhysicsWorld::rescan(World& world) {
  for (const SceneObject& o : world.objects()) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    Mirror* m = mirrorOf(o.id());
    if (m == nullptr) {
      if (!usesSystem(*c, KindSystem::Physics)) continue;
      auto made = std::make_unique<Mirror>();
      made->id = o.id();
      made->serial = nextSerial_++;
      m = made.get();
      if (o.id().index >= bySlot_.size()) bySlot_.resize(o.id().index + 1, nullptr);
      bySlot_[o.id().index] = m;
      mirrors_.push_back(std::move(made));
    }
    fit(world, *m, *c);
  }
}

// Makes the parts an object's components call for, and drops those it no longer has.
void PhysicsWorld::fit(World& world, Mirror& m, const ObjectComponents& c) {
  Pose pose = world.worldPose(m.id);
  auto lost = [&] { tracker_.forget(m.serial); };
  if (!c.get<ColliderData>() && m.body) {
    m.vehicle.reset();
    m.traffic.reset();
    m.body.reset();
    lost();
  }
  if (c.get<ColliderData>() && !m.body)
    m.body = std::make_unique<ColliderBody>(*world_, ownerFor(world, m.id, m.serial),
                                            *c.get<ColliderData>(), bodyTypeOf(c), massOf(c),
                                            lossyScale(world, m.id), pose);
  if (!c.get<VehicleData>()) m.vehicle.reset();
  if (c.get<VehicleData>() && !m.vehicle && m.body) {
    std::vector<VehicleController::Wheel> wheels;
    Quat inv = inverse(pose.rotation);
    for (int i = 0, n = world.childCount(m.id); i < n; ++i) {
      ObjectId k = world.child(m.id, i);
      const ObjectComponents* kc = world.componentsOf(k);
      if (kc == nullptr || !kc->get<WheelData>()) continue;
      Vec3 local = inv * (world.worldPose(k).position - pose.position);
      wheels.push_back({k, *kc->get<WheelData>(), local});
    }
    m.vehicle = std::make_unique<VehicleController>(*world_, *m.body, *c.get<VehicleData>(),
                                                    std::move(wheels));
  }
  if (!c.get<TrafficCarData>()) m.traffic.reset();
  if (c.get<TrafficCarData>() && !m.traffic && m.body)
    m.traffic = std::make_unique<TrafficCar>(*c.get<TrafficCarData>(), pose, m.id);
  if ((c.get<VehicleData>() || c.get<TrafficCarData>()) && !m.body && !m.warned) {
    m.warned = true;
    log_.write(fmt::format("physics: object '{}' has a {} but no collider; it stays put",
                           world.name(m.id), c.get<VehicleData>() ? "Vehicle" : "TrafficCar"));
  }
  if (!c.get<CharacterData>() && m.character) {
    m.character.reset();
    lost();
  }
  if (c.get<CharacterData>() && !m.character)
    m.character = std::make_unique<CharacterController>(*world_, ownerFor(world, m.id, m.serial),
                                                        *c.get<CharacterData>(), pose);
  if (!c.get<ParticleEmitterData>()) m.emitter.reset();
  if (c.get<ParticleEmitterData>() && !m.emitter)
    m.emitter = std::make_unique<ParticleSystem>(m.id, m.serial);
  m.camera = c.get<FollowCameraData>() != nullptr;
  m.collider = c.get<ColliderData>();
  m.bodyData = c.get<BodyData>();
  m.vehicleData = c.get<VehicleData>();
  m.characterData = c.get<CharacterData>();
  m.trafficData = c.get<TrafficCarData>();
  m.emitterData = c.get<ParticleEmitterData>();
  m.impliedType = c.get<VehicleData>()      ? BodyType::Dynamic
                  : c.get<TrafficCarData>() ? BodyType::Kinematic
                                            : BodyType::Static;
}

DriveInput PhysicsWorld::driveInput(World& world) const {
  DriveInput in = drive_;
  const Input& keys = world.input();
  auto held = [&](Key a, Key b) { return keys.keyHeld(a) || keys.keyHeld(b) ? 1.0f : 0.0f; };
  in.throttle += held(Key::Up, Key::W) - held(Key::Down, Key::S);
  in.steer += held(Key::Right, Key::D) - held(Key::Left, Key::A);
  in.handbrake = in.handbrake || keys.keyHeld(Key::Space);
  in.throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  return in;
}

void PhysicsWorld::fixedStep(World& world) {
  DriveInput in = driveInput(world);
  // The parts' data as the mirror keeps it between layout changes.
  for (Mirror* mp : stepped_) {
    Mirror& m = *mp;
    if (!m.active) continue;
    if (m.vehicle && m.vehicleData)
      m.vehicle->drive(*m.vehicleData, in,
                       m.vehicleData->enabled && controlsShown(m.vehicleData->controls));
    if (m.character && m.characterData) m.character->walk(*m.characterData, kStep);
    if (m.traffic && m.trafficData && m.body->inWorld() && m.body->type() == BodyType::Kinematic) {
      world.setWorldPose(m.id, m.traffic->step(*world_, *m.body, *m.trafficData, kStep));
      m.body->rememberPose(world.worldPose(m.id));
    }
  }
  world_->stepSimulation(kStep, 0, kStep);
  ++steps_;
  for (Mirror* mp : stepped_) {
    Mirror& m = *mp;
    if (!m.active) continue;
    if (m.body && m.body->inWorld() && m.body->type() == BodyType::Dynamic) {
      world.setWorldPose(m.id, m.body->objectPose());
      m.body->rememberPose(world.worldPose(m.id));
    }
    if (m.vehicle) m.vehicle->placeWheels(world);
    if (m.character) m.character->place(world);
  }
  for (Mirror* mp : stepped_) {
    Mirror& m = *mp;
    if (m.active && m.emitter && m.emitterData)
      m.emitter->step(world, *world_, *m.emitterData, kStep);
  }
  tracker_.update(*dispatcher_, world);
}

std::optional<VehicleReading> PhysicsWorld::vehicleReading(World& world, ObjectId id) const {
  const Mirror* found = mirrorOf(id);
  if (found == nullptr) return std::nullopt;
  const Mirror& m = *found;
  const ObjectComponents* c = world.componentsOf(id);
  if (!m.active || !m.vehicle || !m.body || !m.body->inWorld() || c == nullptr ||
      !c->get<VehicleData>())
    return std::nullopt;
  const VehicleData& v = *c->get<VehicleData>();
  VehicleReading r;
  r.forwardSpeed = m.vehicle->forwardSpeed();
  r.control = v.enabled && controlsShown(v.controls) && m.body->type() == BodyType::Dynamic;
  if (r.control) r.throttle = driveInput(world).throttle;
  return r;
}

void PhysicsWorld::setDriveInput(float throttle, float steer) {
  drive_ = {std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f)};
}

void PhysicsWorld::setWalkInput(World& world, float x, float y) {
  sync(world);
  bool any = false;
  // Every object with a character has a mirror with one, and only those.
  for (Mirror* m : stepped_) {
    if (!m->character) continue;
    const ObjectComponents* c = world.componentsOf(m->id);
    if (c == nullptr || !c->get<CharacterData>() || !c->get<CharacterData>()->joystick.alive())
      continue;
    auto* stick = static_cast<JoystickData*>(
        world.component(c->get<CharacterData>()->joystick.id(), componentType<JoystickData>()));
    if (stick == nullptr) continue;
    stick->horizontal = std::clamp(x, -1.0f, 1.0f);
    stick->vertical = std::clamp(y, -1.0f, 1.0f);
    any = true;
  }
  if (!any) log_.write("physics: walk: no character has a joystick to deflect");
}

size_t PhysicsWorld::liveParticles() const {
  size_t n = 0;
  for (const Mirror* m : stepped_)
    if (m->emitter) n += m->emitter->liveCount();
  return n;
}
