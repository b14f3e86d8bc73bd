/*
 * Applies parsed script events to the running world as clicks, script calls, key and axis input,
 * physics events and drive or walk input. A cursor moves forward through the frame-ordered list,
 * so no event is applied twice. An event whose object or script is missing is logged with its line
 * and dropped, and the run goes on.
 */
#include "engine/runner/ScriptedEvents.hpp"

#include <fmt/format.h>

#include "engine/physics/PhysicsWorld.hpp"

void ScriptedEvents::applyDue(World& world) {
  // The clock advances after input, so this is the frame about to run.
  long frame = world.clock().frameCount() + 1;
  // With `<=`, an event whose frame passed without sampling is applied late; with `==` it would
  // block the cursor and everything behind it.
  while (next_ < events_.size() && events_[next_].frame <= frame)
    apply(world, events_[next_++]);
}

void ScriptedEvents::report(const ScenarioEvent& e, const std::string& why) {
  log_.write(fmt::format("runner: {}:{}: {}", file_, e.line, why));
}

SceneObject ScriptedEvents::find(World& world, const ScenarioEvent& e, const std::string& path) {
  SceneObject o = world.findPath(path);
  if (!o.isSet()) report(e, fmt::format("no object at '{}'", path));
  return o;
}

namespace {

bool carries(World& world, SceneObject o, std::string_view type) {
  for (int k = 0; k < world.scriptCount(o.id()); ++k) {
    const GameScript* s = world.scriptAt(o.id(), k);
    if (s != nullptr && s->type() != nullptr && s->type()->name == type) return true;
  }
  return false;
}

}  // namespace

void ScriptedEvents::apply(World& world, const ScenarioEvent& e) {
  using K = ScenarioEvent::Kind;
  switch (e.kind) {
    case K::Click: {
      SceneObject b = find(world, e, e.args[0]);
      if (b.isSet() && !world.click(b))
        report(e, fmt::format("'{}' is not an active, interactable button", e.args[0]));
      break;
    }
    case K::Call: {
      SceneObject o = find(world, e, e.args[0]);
      if (!o.isSet()) break;
      // The type and its operation were checked with the script; the object is only known now.
      std::string_view type = std::string_view(e.args[1]).substr(0, e.args[1].find('.'));
      if (!carries(world, o, type)) {
        report(e, fmt::format("object '{}' has no script {}", e.args[0], type));
        break;
      }
      world.call(o, e.args[1], e.intArg);
      break;
    }
    case K::Key:
      // The parser admits only names that keyFromName knows, so the result holds a key.
      input_.pressKey(*keyFromName(e.args[0]));
      break;
    case K::Axis:
      input_.setAxis(e.args[0], e.a);
      break;
    case K::Enter:
    case K::Exit:
    case K::Hit:
    case K::Particle: {
      // Both paths are looked up before either is tested, so two missing objects give two log
      // lines.
      SceneObject target = find(world, e, e.args[0]);
      SceneObject other = find(world, e, e.args[1]);
      if (!target.isSet() || !other.isSet()) break;
      static constexpr PhysicsEvent::Kind kinds[] = {
          PhysicsEvent::Kind::Enter, PhysicsEvent::Kind::Exit, PhysicsEvent::Kind::Hit,
          PhysicsEvent::Kind::Particle};
      static_assert(
          std::size(kinds) == static_cast<size_t>(K::Particle) - static_cast<size_t>(K::Enter) + 1,
          "one physics event for each scripted one, in the same order");
      // The offset from Enter picks the entry: Hit is two after Enter, so kinds[2], the physics
      // Hit, is queued.
      world.queuePhysicsEvent(
          {kinds[static_cast<int>(e.kind) - static_cast<int>(K::Enter)], target, other});
      break;
    }
    case K::Drive:
      physics_.setDriveInput(e.a, e.b);
      break;
    case K::Walk:
      physics_.setWalkInput(world, e.a, e.b);
      break;
  }
}
