/*
 * Compares this step's touching pairs with the last step's and queues the differences as physics
 * events. update() walks the manifolds, files each touching pair as overlap or contact, sorts both
 * lists, subtracts old from new and new from old, then swaps so the new lists become the old.
 * forget() edits the stored lists between updates, so a forgotten pair yields no exit.
 */
#include "engine/physics/TriggerTracker.hpp"

#include <algorithm>
#include <iterator>

#include "engine/runtime/World.hpp"

namespace {

template <class T>
void sortUnique(std::vector<T>& v) {
  std::sort(v.begin(), v.end());
  // A repeated pair would survive set_difference once per surplus copy and send its event twice.
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

void TriggerTracker::update(btCollisionDispatcher& dispatcher, World& world) {
  nextOverlaps_.clear();
  nextContacts_.clear();
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const PhysicsOwner* o0 = ownerOf(m->getBody0());
    const PhysicsOwner* o1 = ownerOf(m->getBody1());
    if (o0 == nullptr || o1 == nullptr || o0 == o1) continue;
    // Bullet may list the bodies either way round; serials 7 and 3 always become the key (3, 7).
    if (o0->serial > o1->serial) std::swap(o0, o1);
    Pair p{o0->serial, o1->serial, o0->object, o1->object};
    bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
    std::vector<Pair>& old = trigger ? overlaps_ : contacts_;
    // Matches by serials alone. A point at distance 0.01 keeps a known pair touching but does not
    // start a new one.
    bool touches = std::binary_search(old.begin(), old.end(), p);
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& point = m->getContactPoint(k);
      touches = touches || point.getDistance() <= 0.0f;
      // Summing needs every point, so the loop does not stop once touches is true.
      p.impulse += point.getAppliedImpulse();
    }
    if (touches) (trigger ? nextOverlaps_ : nextContacts_).push_back(p);
  }
  sortUnique(nextOverlaps_);
  sortUnique(nextContacts_);

  auto send = [&](const std::vector<Pair>& pairs, PhysicsEvent::Kind kind) {
    for (const Pair& p : pairs) {
      SceneObject a(&world, p.objectA);
      SceneObject b(&world, p.objectB);
      world.queuePhysicsEvent({kind, a, b});
      world.queuePhysicsEvent({kind, b, a});
    }
  };
  changed_.clear();
  std::set_difference(overlaps_.begin(), overlaps_.end(), nextOverlaps_.begin(),
                      nextOverlaps_.end(), std::back_inserter(changed_));
  send(changed_, PhysicsEvent::Kind::Exit);
  changed_.clear();
  std::set_difference(nextOverlaps_.begin(), nextOverlaps_.end(), overlaps_.begin(),
                      overlaps_.end(), std::back_inserter(changed_));
  send(changed_, PhysicsEvent::Kind::Enter);
  changed_.clear();
  std::set_difference(nextContacts_.begin(), nextContacts_.end(), contacts_.begin(),
                      contacts_.end(), std::back_inserter(changed_));
  send(changed_, PhysicsEvent::Kind::Hit);
  // changed_ still holds the new contacts here, in the order just sent.
  hits_.clear();
  for (const Pair& p : changed_)
    hits_.push_back({p.objectA, p.objectB, p.impulse});
  overlaps_.swap(nextOverlaps_);
  contacts_.swap(nextContacts_);
}

void TriggerTracker::forget(uint64_t serial) {
  // erase_if keeps the remaining order, which the next binary search relies on.
  auto involves = [serial](const Pair& p) { return p.a == serial || p.b == serial; };
  std::erase_if(overlaps_, involves);
  std::erase_if(contacts_, involves);
}
