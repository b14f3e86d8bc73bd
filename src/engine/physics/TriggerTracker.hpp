#pragma once

// Turns Bullet's narrow phase into volume and hit events.
//
// Must: report a trigger overlap once when it begins (enter) and once when it ends (exit),
// and a solid contact once when it begins (hit), to the scripts of both objects, in an order
// that depends only on the scene and the inputs; each hit also with the impulse the solver
// spent on it in that step, for those who weigh contacts (the sound).
//
// Assumes: each object has one collision object, whose user pointer is its PhysicsOwner;
// the broadphase only pairs what may meet, and Bullet has run the narrow phase for every
// pair (so no separate contact test is needed: a manifold's points are exact distances).
//
// Algorithm, after every step: walk the dispatcher's manifolds; a pair touches when a point
// lies at or below zero distance, and keeps touching while its manifold keeps any point
// (within Bullet's contact threshold), so resting contact does not flicker. Trigger pairs
// and solid pairs go into two sets sorted by the owners' creation serials. Against the last
// step's sets: exits (old − new) first, then enters (new − old), then hits (new − old), each
// sent to the lower serial's object first.
//
// An object that is deactivated leaves Bullet, its pairs vanish from the next sets, and the
// other object gets its exit (the deactivated one's scripts get nothing, as inactive objects
// never do). An object that is destroyed is forgotten without events: by the next step its
// handle no longer reads, and its scripts are gone.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsCommon.hpp"

class World;

// A solid contact that began in a step, and the impulse the solver spent on it then.
struct ContactHit {
  ObjectId a;
  ObjectId b;
  float impulse = 0.0f;  // newton seconds, summed over the contact's points
};

class TriggerTracker {
 public:
  void update(btCollisionDispatcher& dispatcher, World& world);
  void forget(uint64_t serial);
  // The hits of the last update, in the order they were sent.
  const std::vector<ContactHit>& hits() const { return hits_; }

 private:
  struct Pair {
    uint64_t a = 0;
    uint64_t b = 0;
    ObjectId objectA;
    ObjectId objectB;
    float impulse = 0.0f;
    friend bool operator<(const Pair& x, const Pair& y) {
      return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
    friend bool operator==(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }
  };

  std::vector<Pair> overlaps_;
  std::vector<Pair> contacts_;
  // Reused between steps.
  std::vector<Pair> nextOverlaps_;
  std::vector<Pair> nextContacts_;
  std::vector<Pair> changed_;
  std::vector<ContactHit> hits_;
};
