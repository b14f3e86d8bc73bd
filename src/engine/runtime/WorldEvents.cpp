// Scene events: the actions an object's Events component binds to its activation, to objects
// entering its volume and to particles hitting it. They run where the event happens (an
// activation inside whatever activated the object, a volume or particle event after the
// object's own scripts had it), so a script they switch on begins in the same frame. Events
// that set off events nest; a chain deeper than kMaxEventDepth is a loop in the content, cut
// with one log line.

#include <fmt/format.h>

#include "engine/runtime/World.hpp"

void World::run(const ClickBinding& b) {
  if (!b.target.object.check()) return;
  switch (b.action) {
    case ClickBinding::Action::Call:
      b.op->call(*b.target.script, b.arg);
      break;
    case ClickBinding::Action::Enable:
      b.target.script->setEnabled(true);
      break;
    case ClickBinding::Action::Disable:
      b.target.script->setEnabled(false);
      break;
    case ClickBinding::Action::Activate:
      b.target.object.setActive(true);
      break;
    case ClickBinding::Action::Deactivate:
      b.target.object.setActive(false);
      break;
    case ClickBinding::Action::Destroy:
      b.target.object.destroy();
      break;
  }
}

void World::finishActivation(const Activation& activation) {
  sendOnLoad(activation.toLoad);
  for (ObjectId id : activation.activated) {
    // An earlier OnLoad or action may have deactivated it again.
    const Record* r = get(id);
    if (r != nullptr && r->activeInHierarchy) runEvent(id, SceneEvent::Activate);
  }
}

void World::runEvent(ObjectId id, SceneEvent event) {
  Record* r = get(id);
  EventsData* d = r != nullptr ? r->components.get<EventsData>() : nullptr;
  if (d == nullptr || d->actions(event).empty()) return;
  if (eventDepth_ >= kMaxEventDepth) {
    if (!runawayTold_)
      services_.log.write(fmt::format(
          "runtime: scene events of '{}' set each other off {} deep; stopped there (does an "
          "action activate its own object?)",
          r->name, kMaxEventDepth));
    runawayTold_ = true;
    return;
  }
  if (!d->takeRun(event)) return;
  // The actions may change the object's events (by copying or destroying it): walk a copy.
  std::vector<ClickBinding> actions = d->actions(event);
  ++eventDepth_;
  for (const ClickBinding& b : actions)
    run(b);
  // The actions may have destroyed the object and its events with it.
  d = get(id) != nullptr ? get(id)->components.get<EventsData>() : nullptr;
  if (d != nullptr && d->takeSpent(event)) {
    std::vector<ClickBinding> spent = d->onSpent;
    for (const ClickBinding& b : spent)
      run(b);
  }
  if (--eventDepth_ == 0) runawayTold_ = false;
}

void World::deliverToEvents(const PhysicsEvent& e) {
  if (e.kind != PhysicsEvent::Kind::Enter && e.kind != PhysicsEvent::Kind::Particle) return;
  const Record* r = get(e.target.id());
  if (r == nullptr || !r->activeInHierarchy) return;
  const EventsData* d = r->components.get<EventsData>();
  if (d == nullptr) return;
  // The filters need the other object as it is now; one gone matches none.
  const Record* other = e.other.space() == this ? get(e.other.id()) : nullptr;
  if (e.kind == PhysicsEvent::Kind::Enter) {
    if (d->enterTag.empty() || (other != nullptr && other->tag == d->enterTag))
      runEvent(e.target.id(), SceneEvent::Enter);
  } else if (d->particleFrom.empty() || (other != nullptr && other->name == d->particleFrom)) {
    runEvent(e.target.id(), SceneEvent::ParticleHit);
  }
}
