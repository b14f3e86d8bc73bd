/*
 * Runs Bullet's per-step walks over a shorter list of objects instead of its whole array. Adding
 * an object either lists it or, if it rests, sets its island fields once; a removal just marks the
 * list untidy where needed, and the next call to movers() repairs it. The island manager reads the
 * same list, so the walks agree on contents and order. World array indices tie the list to
 * Bullet's array, so forget() must run before Bullet changes that array.
 */
#include "engine/physics/MovingBodiesWorld.hpp"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace {

// Ghost objects are not rigid bodies, so they never rest and are always listed. A static body that
// is still awake is listed too, since updateAabbs() would have to refresh it.
bool rests(const btCollisionObject* o) {
  return btRigidBody::upcast(o) != nullptr && o->isStaticObject() && !o->isKinematicObject() &&
         o->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

MovingBodiesWorld::MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), islands_(*this) {
  // The base made its own island manager; ours takes its place and stays ours.
  m_islandManager->~btSimulationIslandManager();
  // The base built its manager in Bullet's aligned memory, hence the explicit destructor call and
  // matching free. Clearing the ownership flag stops the base destructor from freeing the member
  // islands_.
  btAlignedFree(m_islandManager);
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

void MovingBodiesWorld::list(btCollisionObject* object) {
  place_[object] = movers_.size();
  movers_.push_back(object);
}

void MovingBodiesWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (!rests(object)) {
    // Last in Bullet's array, so last here too.
    list(object);
    return;
  }
  // What the island walks would leave on it every step.
  object->setIslandTag(-1);
  object->setCompanionId(-2);
  object->setHitFraction(1.0f);
}

void MovingBodiesWorld::forget(btCollisionObject* object) {
  int index = object->getWorldArrayIndex();
  if (index < 0 || index >= m_collisionObjects.size()) return;
  if (auto it = place_.find(object); it != place_.end()) {
    // A hole, not an erase, keeps the places stored for the other movers valid.
    movers_[it->second] = nullptr;
    place_.erase(it);
    untidy_ = true;
  }
  // Bullet moves its last object into the removed one's place.
  btCollisionObject* last = m_collisionObjects[m_collisionObjects.size() - 1];
  // Taking index 2 out of ten objects gives the one at 9 index 2, ahead of movers at 3 to 8 that
  // it used to follow.
  if (last != object && place_.contains(last)) untidy_ = true;
}

void MovingBodiesWorld::tidy() {
  if (!untidy_) return;
  // Holes go first because the comparison below dereferences its arguments.
  std::erase(movers_, nullptr);
  std::sort(movers_.begin(), movers_.end(),
            [](const btCollisionObject* a, const btCollisionObject* b) {
              return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
  for (size_t i = 0; i < movers_.size(); ++i)
    place_[movers_[i]] = i;
  untidy_ = false;
}

void MovingBodiesWorld::removeCollisionObject(btCollisionObject* object) {
  if (btRigidBody* body = btRigidBody::upcast(object)) {
    // Rigid bodies need the dynamics world's own removal, which also drops them from its list of
    // non-static bodies.
    removeRigidBody(body);
    return;
  }
  forget(object);
  btCollisionWorld::removeCollisionObject(object);
}

void MovingBodiesWorld::removeRigidBody(btRigidBody* body) {
  forget(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void MovingBodiesWorld::keepMoving(btCollisionObject* object) {
  if (object->getWorldArrayIndex() < 0 || place_.contains(object)) return;
  list(object);
  // The body went to the end of the list though its array index may be lower, so the order needs
  // restoring.
  untidy_ = true;
}

void MovingBodiesWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : movers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING &&
        body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

void MovingBodiesWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    // The forced update covers resting bodies too, so it takes Bullet's full walk.
    btCollisionWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : movers())
    if (o->isActive()) updateSingleAabb(o);
}

void MovingBodiesWorld::Islands::updateActivationState(btCollisionWorld* world,
                                                       btDispatcher* dispatcher) {
  int index = 0;
  for (btCollisionObject* o : world_.movers()) {
    // Dynamic objects get consecutive union-find slots: a kinematic body followed by two dynamic
    // ones yields tags 0 and 1 for the latter. storeIslandActivationState() counts the same way,
    // so the list must not change between the two.
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1.0f);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void MovingBodiesWorld::Islands::storeIslandActivationState(btCollisionWorld*) {
  int index = 0;
  for (btCollisionObject* o : world_.movers()) {
    if (!o->isStaticOrKinematicObject()) {
      // The root's slot becomes the tag, so bodies joined by contacts share one island.
      o->setIslandTag(getUnionFind().find(index));
      // Where the island walks find the object in Bullet's array.
      getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}
