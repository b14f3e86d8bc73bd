/*
 * Stores an object's components as pairs of type and untyped data, and puts bound actions into
 * words. The container owns each data pointer: it copies and frees through the entry's own
 * ComponentType, since the data's real type is not known here. Put, remove, clear and the moves
 * must leave each pointer with exactly one owner.
 */
#include "engine/kinds/ObjectComponents.hpp"

#include <fmt/format.h>

std::string describeBinding(const ClickBinding& b) {
  // Tested first, because each later branch that names the target asks this object for its path.
  if (!b.target.object.alive()) return "(destroyed)";
  switch (b.action) {
    case ClickBinding::Action::Activate:
      return "activate " + b.target.object.path();
    case ClickBinding::Action::Deactivate:
      return "deactivate " + b.target.object.path();
    case ClickBinding::Action::Destroy:
      return "destroy " + b.target.object.path();
    default:
      break;
  }
  // Only Call, Enable and Disable get this far; the object actions returned above because their
  // script is null by design.
  if (b.target.script == nullptr) return "(destroyed)";
  std::string script = b.target.script->type() ? b.target.script->type()->name : "?";
  std::string at = b.target.object.path() + "/" + script;
  switch (b.action) {
    case ClickBinding::Action::Enable:
      return "enable " + at;
    case ClickBinding::Action::Disable:
      return "disable " + at;
    default:
      break;
  }
  std::string call = at + "." + (b.op ? b.op->name : "?");
  // The integer shows only if the operation takes one: Reset without one on HUD's Counter reads
  // "HUD/Counter.Reset", whatever arg holds.
  return b.op && b.op->takesInt ? fmt::format("{}({})", call, b.arg) : call;
}

ObjectComponents::ObjectComponents(const ObjectComponents& other) : onClick(other.onClick) {
  entries_.reserve(other.entries_.size());
  for (const Entry& e : other.entries_)
    entries_.push_back({e.type, e.type->clone(e.data)});
}

ObjectComponents& ObjectComponents::operator=(const ObjectComponents& other) {
  // The copy is finished before anything here is freed, so a clone that throws leaves this object
  // as it was.
  if (this != &other) *this = ObjectComponents(other);
  return *this;
}

ObjectComponents::ObjectComponents(ObjectComponents&& other) noexcept
    : onClick(std::move(other.onClick)), entries_(std::move(other.entries_)) {
  // Leaves the source with no entries, so its destructor cannot free data that now belongs here.
  other.entries_.clear();
}

ObjectComponents& ObjectComponents::operator=(ObjectComponents&& other) noexcept {
  if (this != &other) {
    // Frees the data held so far; overwriting entries_ alone would leak it.
    clear();
    onClick = std::move(other.onClick);
    entries_ = std::move(other.entries_);
    other.entries_.clear();
  }
  return *this;
}

ObjectComponents::~ObjectComponents() {
  clear();
}

void ObjectComponents::clear() {
  for (const Entry& e : entries_)
    e.type->destroy(e.data);
  entries_.clear();
}

void* ObjectComponents::find(const ComponentType& type) const {
  // Types are matched by address, so a data type must always come with the same ComponentType
  // object.
  for (const Entry& e : entries_)
    if (e.type == &type) return e.data;
  return nullptr;
}

void ObjectComponents::put(const ComponentType& type, void* data) {
  for (Entry& e : entries_) {
    if (e.type == &type) {
      // The old data is freed and its slot reused: the declaration order holds, but pointers that
      // find gave out for this type are dead.
      type.destroy(e.data);
      e.data = data;
      return;
    }
  }
  entries_.push_back({&type, data});
}

// Does nothing if the type is absent; otherwise the later entries move up and keep their order.
void ObjectComponents::remove(const ComponentType& type) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->type == &type) {
      type.destroy(it->data);
      entries_.erase(it);
      return;
    }
  }
}
