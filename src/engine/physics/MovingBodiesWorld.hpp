#pragma once

// Bullet's dynamics world, with its every-step loops over the bodies that can move.
//
// Must: step exactly as btDiscreteDynamicsWorld does, with the same calls on the same objects
// in the same order, so every result is Bullet's to the bit.
//
// Why: Bullet walks every collision object several times a step (kinematic state, bounds,
// island tags twice) though a resting static body is left as it was by each walk. In a city
// of 100,000 static boxes those walks were most of a frame.
//
// Algorithm: keep the collision objects that are not resting static bodies in a list, in
// their order in Bullet's array of collision objects (which a removal reorders: the last
// object takes the removed one's place); the walks, and the island manager's, read that list.
// A removal leaves a hole and, if it moved one of them, the list out of order; the next walk
// drops the holes and sorts the list by Bullet's indices, so taking many objects out (a level
// closing) costs each the same.
// A static rigid body that is asleep when added rests: none of those walks does anything to
// it after its island tag and companion are set once, as the island walks would set them.
//
// Assumes: a resting body's flags and activation stay as they were while it is in the world
// (change them by taking it out and adding it again), or keepMoving() is called for it.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <unordered_map>
#include <vector>

class MovingBodiesWorld final : public btDiscreteDynamicsWorld {
 public:
  MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                    btConstraintSolver* solver, btCollisionConfiguration* config);
  MovingBodiesWorld(const MovingBodiesWorld&) = delete;
  MovingBodiesWorld& operator=(const MovingBodiesWorld&) = delete;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  // A resting body whose activation was forced while in the world: walked from now on.
  void keepMoving(btCollisionObject* object);

  // The objects the walks read, in Bullet's array order.
  const std::vector<btCollisionObject*>& movers() {
    tidy();
    return movers_;
  }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void updateAabbs() override;

 private:
  // Bullet's island walks (with its static island optimisation) over the movers only.
  class Islands final : public btSimulationIslandManager {
   public:
    explicit Islands(MovingBodiesWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

   private:
    MovingBodiesWorld& world_;
  };

  void list(btCollisionObject* object);
  // Before Bullet takes `object` out of its array.
  void forget(btCollisionObject* object);
  // Drops the holes and restores Bullet's order.
  void tidy();

  // Null where one was taken out since the last tidy().
  std::vector<btCollisionObject*> movers_;
  // Each mover's place in movers_.
  std::unordered_map<const btCollisionObject*, size_t> place_;
  bool untidy_ = false;
  Islands islands_;
};
