/*
 * Turns changes of activity into script callbacks and routes events, presses, named operations and
 * delayed work to scripts. An activation runs in two steps: refreshHierarchy() updates the flags
 * of a whole subtree and collects what woke up, then finishActivation() runs the callbacks, so no
 * callback sees a half-updated tree. The lists that World::step() walks are rebuilt from order_
 * when dispatchDirty_ is set. Callbacks can create objects and so move records_, which is why
 * records are looked up again after them.
 */
#include <fmt/format.h>

#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/ScriptAccess.hpp"
#include "engine/runtime/World.hpp"

// Reads the parent's stored flag and does not climb further, so a parent must be refreshed before
// its children.
bool World::activeParent(uint32_t index) const {
  uint32_t p = records_[index].parent;
  return p == kNone || records_[p].activeInHierarchy;
}

// Recomputes active-in-hierarchy below `index`. Scripts that become inactive lose their
// routines; scripts that become active for the first time are collected for OnLoad, objects
// that become active with scene events for their onActivate.
void World::refreshHierarchy(uint32_t index, Activation& activation) {
  std::vector<GameScript*>& toLoad = activation.toLoad;
  Record& r = records_[index];
  // An object switched on under an inactive parent stays inactive here, and becomes active when
  // the parent does.
  bool active = !r.staged && r.activeSelf && activeParent(index);
  bool changed = active != r.activeInHierarchy;
  r.activeInHierarchy = active;
  if (changed) markChanged(index);
  // Collected at each switch to active, unlike OnLoad, which a script gets once.
  if (changed && active && r.components.has<EventsData>())
    activation.activated.push_back(idOf(index));
  // An object that stays active is still walked, to pick up scripts not yet loaded; one that stays
  // inactive has nothing to update.
  if (changed || active) {
    for (auto& s : r.scripts) {
      ScriptAccess::setActiveInHierarchy(*s, active);
      if (!active) {
        scheduler_.endRoutinesOf(*s);
      } else if (!ScriptAccess::loaded(*s)) {
        // Marked when collected, not when called, so an activation nested inside another script's
        // OnLoad cannot collect it twice.
        ScriptAccess::markLoaded(*s);
        toLoad.push_back(s.get());
      }
    }
  }
  // Children can only change when this object did (or when it was just created).
  for (size_t i = 0; i < records_[index].children.size(); ++i)
    refreshHierarchy(records_[index].children[i], activation);
}

void World::sendOnLoad(const std::vector<GameScript*>& scripts) {
  for (GameScript* s : scripts) {
    // An earlier OnLoad may have deactivated or destroyed this one's object.
    if (ScriptAccess::activeInHierarchy(*s)) s->OnLoad();
  }
}

// Sets the object's own flag. Under an inactive parent the refresh finds no change, so no callback
// runs.
void World::setActive(ObjectId id, bool active) {
  Record* r = use(id);
  if (r == nullptr || r->activeSelf == active) return;
  r->activeSelf = active;
  Activation activation;
  refreshHierarchy(id.index, activation);
  finishActivation(activation);
}

GameScript* World::addScript(SceneObject object, const ScriptType& type) {
  Record* r = use(object.id());
  if (r == nullptr) return nullptr;
  std::unique_ptr<GameScript> s = type.make();
  // Points to the script itself, so it stays good when the vector or records_ moves; `r` may not
  // survive OnLoad below.
  GameScript* raw = s.get();
  ScriptAccess::attach(*raw, this, object, &type);
  r->scripts.push_back(std::move(s));
  dispatchDirty_ = true;
  // On an active object OnLoad runs before the caller gets the script back. Otherwise
  // refreshHierarchy() loads it when the object becomes active.
  if (!r->staged && r->activeInHierarchy) {
    ScriptAccess::setActiveInHierarchy(*raw, true);
    ScriptAccess::markLoaded(*raw);
    raw->OnLoad();
  }
  return raw;
}

// Call once per object: a second entry would put its scripts into the dispatch lists twice.
void World::appendToOrder(uint32_t index) {
  order_.push_back(index);
  dispatchDirty_ = true;
  ++layoutVersion_;
}

void World::refreshDispatch() {
  if (!dispatchDirty_) return;
  dispatch_.clear();
  frameDispatch_.clear();
  afterDispatch_.clear();
  // Scripts of inactive objects are listed too, since activity can change without a rebuild;
  // step() tests each one as it reaches it.
  for (uint32_t i : order_) {
    for (auto& s : records_[i].scripts) {
      if (!ScriptAccess::begun(*s)) dispatch_.push_back(s.get());
      const ScriptType* t = s->type();
      // A script without a type cannot say which callbacks it handles, so it goes into both lists.
      if (t == nullptr || t->handlesFrame) frameDispatch_.push_back(s.get());
      if (t == nullptr || t->handlesAfterFrame) afterDispatch_.push_back(s.get());
    }
  }
  dispatchDirty_ = false;
}

void World::deliver(const PhysicsEvent& e) {
  Record* r = get(e.target.id());
  if (r == nullptr || !r->activeInHierarchy) return;
  // Scripts added by a handler wait for the next event.
  size_t n = r->scripts.size();
  for (size_t i = 0; i < n; ++i) {
    // The previous handler may have moved the records or deactivated the object. In the latter
    // case the remaining scripts and the object's scene events are skipped.
    r = get(e.target.id());
    if (r == nullptr || !r->activeInHierarchy) return;
    GameScript& s = *r->scripts[i];
    switch (e.kind) {
      case PhysicsEvent::Kind::Enter:
        s.OnEnterVolume(e.other);
        break;
      case PhysicsEvent::Kind::Exit:
        s.OnExitVolume(e.other);
        break;
      case PhysicsEvent::Kind::Hit:
        s.OnHit(e.other);
        break;
      case PhysicsEvent::Kind::Particle:
        s.OnParticleHit(e.other);
        break;
    }
  }
  deliverToEvents(e);
}

bool World::click(SceneObject button) {
  Record* r = use(button.id());
  if (r == nullptr || !r->activeInHierarchy || !r->components.get<ButtonData>() ||
      !r->components.get<ButtonData>()->interactable)
    return false;
  // Counted even when the button has no bindings; such a press also returns true.
  ++clicks_;
  // The handlers may change the button's bindings (by destroying it, say): walk a copy.
  std::vector<ClickBinding> bindings = r->components.onClick;
  for (const ClickBinding& b : bindings)
    run(b);
  return true;
}

// Does not ask whether the object is active, so operations also run on inactive ones.
bool World::call(SceneObject object, std::string_view scriptDotOp, int arg) {
  Record* r = use(object.id());
  if (r == nullptr) return false;
  // "Door.Open" splits into "Door" and "Open". Without a dot the whole text is the script name and
  // the operation name is empty.
  size_t dot = scriptDotOp.find('.');
  std::string_view scriptName = scriptDotOp.substr(0, dot);
  std::string_view opName = dot == std::string_view::npos ? "" : scriptDotOp.substr(dot + 1);
  for (auto& s : r->scripts) {
    const ScriptType* t = s->type();
    // The first script of that name decides; a second one is not tried if the operation is
    // unknown.
    if (t == nullptr || t->name != scriptName) continue;
    if (const OpInfo* op = t->op(opName)) {
      op->call(*s, arg);
      return true;
    }
    services_.log.write(fmt::format("runtime: {} has no operation '{}'", t->name, opName));
    return false;
  }
  services_.log.write(fmt::format("runtime: object '{}' has no script {}", r->name, scriptName));
  return false;
}

// Gives the first match in scene order, passing over inactive objects; staged ones are not in
// order_.
SceneObject World::findWithTag(std::string_view tag) {
  for (uint32_t i : order_) {
    const Record& r = records_[i];
    if (r.activeInHierarchy && r.tag == tag) return handle(i);
  }
  return {};
}

void World::invoke(GameScript& script, std::string_view op, float delay) {
  const ScriptType* t = script.type();
  // The name is resolved now, so an unknown one is logged when requested and not when due.
  const OpInfo* info = t ? t->op(op) : nullptr;
  if (info == nullptr) {
    services_.log.write(fmt::format("runtime: {} has no operation '{}' to call later",
                                    t ? t->name : std::string("script"), op));
    return;
  }
  // The due time is absolute: a delay of 2.5 asked for at 10.0 falls due at 12.5.
  scheduler_.addCall(clock_.now() + static_cast<double>(delay), script, *info);
}

void World::startRoutine(GameScript& script, Routine routine) {
  // From here the coroutine belongs to this method, which must destroy it or hand it to the
  // scheduler.
  Routine::Handle h = routine.release();
  if (!h) return;
  if (!ScriptAccess::activeInHierarchy(script)) {
    h.destroy();
    services_.log.write(fmt::format("runtime: object '{}' is inactive; its routine was not started",
                                    script.object().name()));
    return;
  }
  scheduler_.startRoutine(h, script, clock_.now(), clock_.frameCount());
}

Scenes& World::scenes() {
  return services_.loader;
}
