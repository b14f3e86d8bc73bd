#include "engine/physics/MovingBodiesWorld.hpp"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace {

bool rests(const btCollisionObject* o) {
  return btRigidBody::upcast(o) != nullptr && o->isStaticObject() && !o->isKinematicObject() &&
         o->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

MovingBodiesWorld::MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), islands_(movers_) {
  // The base made its own island manager; ours takes its place and stays ours.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

std::vector<btCollisionObject*>::iterator MovingBodiesWorld::at(int index) {
  return std::lower_bound(
      movers_.begin(), movers_.end(), index,
      [](const btCollisionObject* o, int i) { return o->getWorldArrayIndex() < i; });
}

void MovingBodiesWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (!rests(object)) {
    // Last in Bullet's array, so last here too.
    movers_.push_back(object);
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
  btCollisionObject* last = m_collisionObjects[m_collisionObjects.size() - 1];
  auto it = at(index);
  if (it != movers_.end() && *it == object) movers_.erase(it);
  if (last == object || movers_.empty() || movers_.back() != last) return;
  // Bullet moves its last object into the place of the removed one.
  movers_.pop_back();
  movers_.insert(at(index), last);
}

void MovingBodiesWorld::removeCollisionObject(btCollisionObject* object) {
  if (btRigidBody* body = btRigidBody::upcast(object)) {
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
  int index = object->getWorldArrayIndex();
  if (index < 0) return;
  auto it = at(index);
  if (it == movers_.end() || *it != object) movers_.insert(it, object);
}

void MovingBodiesWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : movers_) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING &&
        body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

void MovingBodiesWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btCollisionWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : movers_)
    if (o->isActive()) updateSingleAabb(o);
}

void MovingBodiesWorld::Islands::updateActivationState(btCollisionWorld* world,
                                                       btDispatcher* dispatcher) {
  int index = 0;
  for (btCollisionObject* o : movers_) {
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1.0f);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void MovingBodiesWorld::Islands::storeIslandActivationState(btCollisionWorld*) {
  int index = 0;
  for (btCollisionObject* o : movers_) {
    if (!o->isStaticOrKinematicObject()) {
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
