#pragma once

// The physics phase of the frame, on Bullet.
//
// Must: give effect to the physics components of the world's objects (colliders, bodies,
// the truck, the firefighter, traffic, particle emitters, follow cameras), step them on
// scaled time, and queue the volume, hit and particle events they produce.
//
// Assumes: one thread; objects and components change only between physics phases.
//
// Algorithm, per frame: mirror the objects (new ones in scene order when the world's layout
// changed; every mirror follows its object's activity, flags and pose), then run as many
// fixed steps of kStep as the scaled time accumulated allows: inputs to the truck, the
// firefighter and the traffic, one Bullet step, poses back to the objects, particles, then
// the trigger and hit events. Follow cameras move last, once per frame. No wall clock and
// no address enters any decision, so the same inputs give the same run.
//
// Cost: a resting static collider (no other physics part), and any mirror of an inactive
// object, is not followed every frame. It is looked at only when its object or an ancestor
// moved, changed activity or had its trigger or body-type flag switched by a handle (the world
// lists them); everything else is followed every frame. Following an unchanged inactive object
// would call nothing in Bullet. Mirrors are always followed in scene order, the order Bullet's
// results hang on, and fixed steps walk only the mirrors that do something in them. Bullet's
// own walks skip resting static bodies (MovingBodiesWorld), so such a collider costs nothing a
// frame once loaded.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/MovingBodiesWorld.hpp"
#include "engine/physics/PhysicsCommon.hpp"
#include "engine/physics/StaticBatchBroadphase.hpp"
#include "engine/physics/TriggerTracker.hpp"
#include "engine/physics/VehicleController.hpp"
#include "engine/runtime/PhysicsHook.hpp"

class Log;
class World;
class btGhostPairCallback;
class ObjectComponents;

// What a truck is doing, for those who follow it (the sound).
struct VehicleReading {
  float forwardSpeed = 0.0f;  // signed, along its forward axis, units per second
  float throttle = 0.0f;      // -1..1 as asked of it; 0 while it takes no input
  bool control = false;       // switched on with its controls shown: it takes input
};

class PhysicsWorld final : public PhysicsHook {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  // A frame longer than this many steps drops the rest rather than stall.
  static constexpr int kMaxStepsPerFrame = 8;

  // Which on-screen control steers, as the vehicle settings say. Keys and the scripted
  // `drive` steer whichever it is.
  enum class SteeringSource { Buttons, Wheel, Tilt };

  explicit PhysicsWorld(Log& log);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void step(World& world, float scaledSeconds) override;

  // Held throttle and steering for the trucks, each -1..1, until set again.
  void setDriveInput(float throttle, float steer);
  // What setDriveInput last held, before the keys add to it.
  const DriveInput& heldDrive() const { return drive_; }
  // Deflects the joysticks that walk the characters, each axis -1..1, until set again.
  void setWalkInput(World& world, float x, float y);

  SteeringSource steeringSource() const { return steering_; }
  size_t liveParticles() const;
  // Empty when the object is no truck in the simulation.
  std::optional<VehicleReading> vehicleReading(World& world, ObjectId id) const;
  // The solid contacts that began during the last frame's steps, in the order of their events.
  const std::vector<ContactHit>& hitsLastFrame() const { return hits_; }
  long stepsTaken() const { return steps_; }

 private:
  struct Mirror;

  void sync(World& world);
  void syncAll(World& world);
  void syncChanged(World& world);
  // Follows one object; false when its object is gone.
  bool follow(World& world, Mirror& m);
  void markTree(World& world, ObjectId id);
  // The mirror of this very object (not of an older one in its slot), or null.
  Mirror* mirrorOf(ObjectId id) const;
  void dropDead();
  void sortMirrors();
  void rescan(World& world);
  void fit(World& world, Mirror& m, const ObjectComponents& c);
  void fixedStep(World& world);
  DriveInput driveInput(World& world) const;
  PhysicsOwner ownerFor(World& world, ObjectId id, uint64_t serial) const;

  Log& log_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<StaticBatchBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<MovingBodiesWorld> world_;
  std::unique_ptr<btGhostPairCallback> ghostPairs_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  // Box against box, with a trigger pair's idle steps left out.
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxBox_;
  TriggerTracker tracker_;

  std::vector<std::unique_ptr<Mirror>> mirrors_;
  // Views of mirrors_, each in its order: followed every frame, those a fixed step moves,
  // follow cameras.
  std::vector<Mirror*> followed_;
  std::vector<Mirror*> stepped_;
  std::vector<Mirror*> cameras_;
  // Scratch for one frame's changed objects and the resting mirrors they reach.
  std::vector<ObjectId> changed_;
  std::vector<ObjectId> subtree_;
  std::vector<Mirror*> due_;
  // By the object's slot in the world.
  std::vector<Mirror*> bySlot_;
  // By the object's slot: the resting and idle mirrors of its subtree, in the subtree's order,
  // as they stood at a grouping of the mirrors (the objects a step moves are the same few every
  // frame, and so are the mirrors below them).
  struct WaitingBelow {
    ObjectId id;
    uint64_t groups = 0;
    std::vector<Mirror*> mirrors;
  };
  std::vector<WaitingBelow> waitingBelow_;
  // Counts sortMirrors(), which regroups the mirrors after any change of the world's layout
  // (the only way a subtree gains or loses an object) and whenever one is made or dropped.
  uint64_t groupsVersion_ = 1;
  uint64_t nextSerial_ = 1;
  uint64_t seenLayout_ = UINT64_MAX;
  double pending_ = 0.0;
  long steps_ = 0;
  DriveInput drive_;
  std::vector<ContactHit> hits_;
  SteeringSource steering_ = SteeringSource::Buttons;
};
