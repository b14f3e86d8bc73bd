#pragma once

class World;

// The physics phase of a frame: steps the simulation on scaled time and queues the volume,
// hit and particle events it produced on the world (World::queuePhysicsEvent), which the
// world then delivers in the same phase.
class PhysicsHook {
 public:
  virtual ~PhysicsHook() = default;
  virtual void step(World& world, float scaledSeconds) = 0;
};
