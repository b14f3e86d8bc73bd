// Copying objects during play, and building scenes from blueprints.
//
// A copy takes the subtree's names, tags, poses, components and scripts (through each script
// type's copy). References that point into the copied subtree are moved to the copies, as a
// player expects of a copied prefab; references to anything else stay.

#include <fmt/format.h>

#include "engine/kinds/Kinds.hpp"
#include "engine/runtime/ScriptAccess.hpp"
#include "engine/runtime/World.hpp"

namespace {
using IndexMap = std::unordered_map<uint32_t, uint32_t>;
}

// Copies one object and recurses into its children, noting each source slot and its copy in `map`.
// References inside the copies still point at the originals afterwards; remapCopiedScripts() moves
// them once the whole tree exists, because a parent may refer to a child that has no copy yet.
uint32_t World::copyTree(uint32_t source, uint32_t parent, IndexMap& map) {
  const Record& from = records_[source];
  // The seed keeps the source's own active flag but not its persistence: a copy of a persistent
  // object goes with the scene it was made in.
  uint32_t index = newRecord(
      {from.name, from.tag, from.activeSelf, false, false, from.local, from.scale, from.components},
      parent);
  // newRecord() may grow records_: take references only after it.
  Record& src = records_[source];
  map[source] = index;
  for (const auto& s : src.scripts) {
    const ScriptType* t = s->type();
    if (t == nullptr || !t->copy) {
      services_.log.write(
          fmt::format("runtime: a script of '{}' cannot be copied; left out", src.name));
      continue;
    }
    std::unique_ptr<GameScript> c = t->copy(*s);
    // The handle and the record are looked up by index on each pass, so no reference to the new
    // record is held while scripts are being made.
    ScriptAccess::attach(*c, this, handle(index), t);
    records_[index].scripts.push_back(std::move(c));
  }
  // Before the children, so that a parent stands ahead of them in order_.
  appendToOrder(index);
  // A copy of the list, since each recursive call may grow records_ and move the record that owns
  // it.
  std::vector<uint32_t> kids = records_[source].children;
  for (uint32_t k : kids)
    copyTree(k, index, map);
  return index;
}

// Walks the copies alone and leaves the originals untouched. All copies exist by now, so the map's
// unspecified order does not matter.
void World::remapCopiedScripts(const IndexMap& map) {
  auto remap = [&](SceneObject o) {
    if (o.space() != this) return o;
    auto it = map.find(o.id().index);
    // The map is keyed by slot without generation, so the id must also be alive. A stale handle to
    // slot 5, generation 1, is left as it is even if slot 5 now holds a copied object of
    // generation 3.
    if (it == map.end() || !alive(o.id())) return o;
    return handle(it->second);
  };
  auto remapLink = [&](ScriptLink link) {
    SceneObject to = remap(link.object);
    if (to == link.object) return link;
    if (link.script == nullptr) return ScriptLink{to, nullptr};
    // The same script position on the copy.
    Record& from = records_[link.object.id().index];
    for (size_t i = 0; i < from.scripts.size(); ++i) {
      if (from.scripts[i].get() == link.script) {
        return ScriptLink{to, records_[to.id().index].scripts[i].get()};
      }
    }
    // The script was not found on the source object: the link stays whole, object included, rather
    // than pairing the copy with a foreign script.
    return link;
  };
  for (const auto& [src, dst] : map) {
    Record& r = records_[dst];
    forEachBinding(r.components, [&](ClickBinding& b) { b.target = remapLink(b.target); });
    forEachLink(r.components, [&](SceneObject& o) { o = remap(o); });
    for (auto& s : r.scripts) {
      // Fields are reached through get and set by value, so a changed value has to be written
      // back.
      for (const FieldInfo& f : s->type()->fields) {
        FieldValue v = f.get(*s);
        bool touched = true;
        if (auto* o = std::get_if<SceneObject>(&v)) {
          *o = remap(*o);
        } else if (auto* list = std::get_if<std::vector<SceneObject>>(&v)) {
          for (auto& e : *list)
            e = remap(e);
        } else if (auto* link = std::get_if<ScriptLink>(&v)) {
          *link = remapLink(*link);
        } else {
          // What remains is either a typed component handle, recognised by its DataType and
          // rebuilt on the remapped object, or a plain value, which returns false and is not
          // written back.
          touched = std::visit(
              [&](auto& h) {
                if constexpr (requires { typename std::decay_t<decltype(h)>::DataType; }) {
                  h = std::decay_t<decltype(h)>(remap(h.object()));
                  return true;
                }
                return false;
              },
              v);
        }
        if (touched) f.set(*s, v);
      }
    }
  }
}

// The copy becomes a scene root whatever the source hung under, so `pose` is its world pose as
// well as its local one.
ObjectId World::copy(ObjectId id, Pose pose) {
  if (use(id) == nullptr) return {};
  IndexMap map;
  uint32_t root = copyTree(id.index, kNone, map);
  records_[root].local = pose;
  // The local pose was written straight into the record, so world poses kept from before must be
  // dropped.
  forgetPoses(root);
  // Before activation, so that an OnLoad on the copy already sees references to the copied
  // objects.
  remapCopiedScripts(map);
  Activation activation;
  refreshHierarchy(root, activation);
  finishActivation(activation);
  return idOf(root);
}

// `built` must already hold the node's parent, so parents are staged before their children. A
// negative parent makes a root. The object is not put into order_ and gets no OnLoad until
// activateStaged().
ObjectId World::stageNode(ObjectBlueprint& node, const std::vector<ObjectId>& built) {
  uint32_t parent = node.parent >= 0 ? built[static_cast<size_t>(node.parent)].index : kNone;
  uint32_t index = newRecord({node.name, node.tag, node.active, node.persistent, true, node.pose,
                              node.scale, std::move(node.components)},
                             parent);
  // Scripts keep the blueprint's order, because resolveStaged() finds them by position.
  for (const ScriptBlueprint& sb : node.scripts) {
    std::unique_ptr<GameScript> s = sb.type->make();
    ScriptAccess::attach(*s, this, handle(index), sb.type);
    s->setEnabled(sb.enabled);
    records_[index].scripts.push_back(std::move(s));
  }
  return idOf(index);
}

// Needs all nodes staged first, since a reference may point to a later node. `built` runs parallel
// to bp.objects: entry n is the object made from node n.
void World::resolveStaged(const Blueprint& bp, const std::vector<ObjectId>& built) {
  auto object = [&](int node) { return SceneObject(this, built[static_cast<size_t>(node)]); };
  auto link = [&](ScriptNodeRef ref) {
    Record& r = records_[built[static_cast<size_t>(ref.node)].index];
    // An action on the object itself names no script.
    if (ref.script < 0) return ScriptLink{object(ref.node), nullptr};
    return ScriptLink{object(ref.node), r.scripts[static_cast<size_t>(ref.script)].get()};
  };
  for (size_t n = 0; n < bp.objects.size(); ++n) {
    const ObjectBlueprint& node = bp.objects[n];
    Record& r = records_[built[n].index];
    auto binding = [&](const ClickBlueprint& c) {
      return ClickBinding{link(c.target), c.op, c.arg, c.action};
    };
    for (const ClickBlueprint& c : node.onClick)
      r.components.onClick.push_back(binding(c));
    for (const BindingsBlueprint& b : node.bindings) {
      void* d = r.components.find(*b.type);
      if (d == nullptr) continue;
      std::vector<ClickBinding>& list = *b.property->bindings(d);
      // Cleared first, so the property ends up with the blueprint's actions alone.
      list.clear();
      for (const ClickBlueprint& c : b.actions)
        list.push_back(binding(c));
    }
    for (const LinkBlueprint& l : node.links) {
      void* d = r.components.find(*l.type);
      if (d == nullptr) continue;
      // A negative slot means the property holds a single object; otherwise it is a place in a
      // list.
      if (l.slot < 0) {
        *l.property->object(d) = object(l.node);
        continue;
      }
      std::vector<SceneObject>& list = *l.property->objects(d);
      // Links may come in any slot order. Slot 2 on an empty list grows it to three entries, with
      // 0 and 1 unset until their own links fill them.
      if (list.size() <= static_cast<size_t>(l.slot)) list.resize(static_cast<size_t>(l.slot) + 1);
      list[static_cast<size_t>(l.slot)] = object(l.node);
    }
    for (size_t si = 0; si < node.scripts.size(); ++si) {
      GameScript& s = *records_[built[n].index].scripts[si];
      for (const FieldAssignment& a : node.scripts[si].fields) {
        // Turns blueprint references, which are node numbers, into live handles of the type the
        // field expects; other values pass through unchanged.
        FieldValue v = std::visit(
            [&](const auto& x) -> FieldValue {
              using T = std::decay_t<decltype(x)>;
              if constexpr (std::is_same_v<T, NodeRef>) {
                return object(x.node);
              } else if constexpr (std::is_same_v<T, std::vector<NodeRef>>) {
                std::vector<SceneObject> list;
                // A negative node becomes an unset handle instead of being skipped, so later
                // entries keep their positions.
                for (NodeRef e : x)
                  list.push_back(e.node >= 0 ? object(e.node) : SceneObject());
                return list;
              } else if constexpr (std::is_same_v<T, ComponentRef>) {
                return a.field->handleOn(object(x.node));
              } else if constexpr (std::is_same_v<T, ScriptNodeRef>) {
                return link(x);
              } else if constexpr (std::is_same_v<T, VehicleSettingsRef>) {
                return VehicleSettings(&vehicleSettings_);
              } else {
                return x;
              }
            },
            a.value);
        a.field->set(s, v);
      }
    }
  }
}

void World::activateStaged(const std::vector<ObjectId>& built) {
  ++scenesActivated_;
  // The old scene goes first, all at once: its routines and calls die with it.
  for (uint32_t i : std::vector<uint32_t>(order_)) {
    Record& r = records_[i];
    // Only roots are tested, as their descendants go with them. A root's flag therefore decides
    // for its whole tree, and a persistent child under an ordinary root does not survive.
    if (r.alive && !r.staged && r.parent == kNone && !r.persistent) {
      freeSubtree(i);
    }
  }
  compactOrder();
  // The queue holds bare slot numbers. If slot 7 stayed queued after being freed and a new object
  // took it, runDestroys() would destroy the newcomer.
  std::erase_if(destroyQueue_, [&](uint32_t i) { return !records_[i].alive; });
  // Events still waiting are dropped, including those aimed at persistent objects.
  physicsEvents_.clear();
  for (ObjectId id : built) {
    // Cleared on the whole scene before any hierarchy refresh, which counts a staged object as
    // inactive.
    records_[id.index].staged = false;
    appendToOrder(id.index);
  }
  // OnLoad to the whole scene first; then the actions of its objects' onActivate.
  Activation activation;
  for (ObjectId id : built)
    if (records_[id.index].parent == kNone) refreshHierarchy(id.index, activation);
  finishActivation(activation);
}

// Freeing a root takes its descendants along, so their ids no longer resolve when their turn
// comes. order_ needs no compacting, as staged objects were never added to it.
void World::discardStaged(const std::vector<ObjectId>& built) {
  for (ObjectId id : built) {
    Record* r = get(id);
    if (r != nullptr && r->parent == kNone) freeSubtree(id.index);
  }
}
