/*
 * Gathers the kinds' tables into one list and answers lookups by name or by data type. The walkers
 * at the end go from an object's components through kindOf to their property tables, and so reach
 * links, bindings and systems without naming a concrete type.
 */
#include "engine/kinds/Kinds.hpp"

#include <unordered_map>
#include <vector>

#include "engine/kinds/KindList.hpp"

std::span<const ComponentKind* const> allKinds() {
#define FT_KIND_ENTRY(Name) &Name##Kind(),
  // The first call builds every table; static storage keeps the returned span valid.
  static const std::vector<const ComponentKind*> kinds = {FT_COMPONENT_KINDS(FT_KIND_ENTRY)};
#undef FT_KIND_ENTRY
  return kinds;
}

const ComponentKind* findKind(std::string_view name) {
  for (const ComponentKind* k : allKinds())
    if (k->name == name) return k;
  return nullptr;
}

const ComponentKind* kindOf(const ComponentType& type) {
  // Asked for every component of every widget each frame: a table, built once.
  static const std::unordered_map<const ComponentType*, const ComponentKind*> byType = [] {
    std::unordered_map<const ComponentType*, const ComponentKind*> m;
    // The collider kinds share ColliderData, and BoxCollider is listed first, so kindOf gives
    // BoxCollider for a sphere's data too.
    for (const ComponentKind* k : allKinds())
      m.emplace(k->type, k);  // the first kind of a shared type wins
    return m;
  }();
  auto it = byType.find(&type);
  return it == byType.end() ? nullptr : it->second;
}

void forEachLink(ObjectComponents& components, const std::function<void(SceneObject&)>& visit) {
  for (const ObjectComponents::Entry& e : components.entries()) {
    const ComponentKind* k = kindOf(*e.type);
    if (k == nullptr) continue;
    for (const Property& p : k->properties) {
      // The visitor gets a reference into the component's data, so it can repoint the link in
      // place.
      if (p.type == PropType::Link) visit(*p.object(e.data));
      if (p.type == PropType::Links)
        for (SceneObject& o : *p.objects(e.data))
          visit(o);
    }
  }
}

void forEachBinding(ObjectComponents& components, const std::function<void(ClickBinding&)>& visit) {
  // Click bindings sit on the object, not in component data, so the property walk below would miss
  // them.
  for (ClickBinding& b : components.onClick)
    visit(b);
  for (const ObjectComponents::Entry& e : components.entries()) {
    const ComponentKind* k = kindOf(*e.type);
    if (k == nullptr) continue;
    for (const Property& p : k->properties)
      if (p.type == PropType::Bindings)
        for (ClickBinding& b : *p.bindings(e.data))
          visit(b);
  }
}

bool usesSystem(const ObjectComponents& components, KindSystem system) {
  for (const ObjectComponents::Entry& e : components.entries()) {
    const ComponentKind* k = kindOf(*e.type);
    if (k != nullptr && k->system == system) return true;
  }
  return false;
}
