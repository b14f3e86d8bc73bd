// Compiling raw nodes into a blueprint: the object tree, references between objects and
// script fields; every reference resolved to a node before anything is built.

#include <fmt/format.h>

#include <limits>

#include "engine/host/JsonFile.hpp"
#include "engine/kinds/Kinds.hpp"
#include "engine/scene/SceneCompiler.hpp"

// Flattens all the trees before compiling any node, so that a reference can point forward to an
// object that comes later. The objects are sized once, which keeps references to them valid while
// nodes compile. The blueprint is moved out at the end, so a compiler serves a single run.
Blueprint Compiler::run(const std::vector<const RawNode*>& roots) {
  size_t total = 0;
  for (const auto& r : roots)
    total += count(*r);
  nodes_.reserve(total);
  parents_.reserve(total);
  children_.reserve(total);
  firstNamed_.reserve(total);
  for (const auto& r : roots)
    flatten(*r, -1);
  bp_.objects.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i)
    compileNode(i);
  return std::move(bp_);
}

// Counts the node itself and everything below it, so that run can reserve its tables in one go.
size_t Compiler::count(const RawNode& n) {
  size_t total = 1;
  for (const auto& c : n.children)
    total += count(*c);
  return total;
}

// Gives indices depth first, parents before their children: A with children B and C, where B has a
// child D, becomes A 0, B 1, D 2, C 3. Only pointers to the raw nodes are kept, so the raw tree
// must outlive the compiler.
void Compiler::flatten(const RawNode& n, int parent) {
  int index = static_cast<int>(nodes_.size());
  nodes_.push_back(&n);
  parents_.push_back(parent);
  children_.emplace_back();
  // Ids are separate from indices and may leave gaps, which hold -1. A first id of 7 grows the
  // table to 8 entries. Ids must not be negative, as they are used directly as positions.
  if (static_cast<size_t>(n.id) >= byId_.size()) byId_.resize(static_cast<size_t>(n.id) + 1, -1);
  byId_[static_cast<size_t>(n.id)] = index;
  // Paths name objects by their names, so two siblings of one name would make a path to
  // either ambiguous. A nameless object is reported as such already.
  int first = firstNamed_.addFirst(parent, n.name, index);
  // The later sibling keeps its index and its place in the tree, but a path with that name leads
  // to the earlier one.
  if (first != index && !n.name.empty()) {
    const Origin& was = nodes_[static_cast<size_t>(first)]->placed;
    std::string wasAt = was.pointer.str();
    faults_.add(n.placed.file, n.placed.pointer,
                fmt::format("object '{}' has the name of an earlier sibling ({}: {}); a path "
                            "cannot tell them apart, so rename one",
                            objectPath(index), static_cast<const std::string&>(was.file),
                            wasAt.empty() ? "/" : wasAt));
  }
  if (parent >= 0) children_[static_cast<size_t>(parent)].push_back(index);
  // The last list is still this node's own; once the recursion below starts, lists of descendants
  // follow it.
  children_.back().reserve(n.children.size());
  for (const auto& c : n.children)
    flatten(*c, index);
}

// The size must be a power of two, because slotOf wraps with a mask. It is at least 16 and at
// least twice the number of nodes: 100 nodes need 200 slots and get 256. The table never shrinks.
void Compiler::ChildNames::reserve(size_t nodes) {
  size_t size = 16;
  while (size < 2 * nodes)
    size *= 2;
  if (size <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  // Entries are placed anew, since a larger mask changes where a probe starts.
  for (const Slot& s : old)
    if (s.node >= 0) slots_[slotOf(s.parent, s.name)] = s;
}

// Returns the slot that holds this parent and name, or the free slot where they would go. A
// negative node marks a free slot. The search moves one slot at a time and wraps at the end, so
// the table must have at least one free slot or it would not stop.
size_t Compiler::ChildNames::slotOf(int parent, std::string_view name) const {
  size_t mask = slots_.size() - 1;
  size_t at =
      (std::hash<std::string_view>()(name) ^ (static_cast<size_t>(parent) * 0x9E3779B97F4A7C15u)) &
      mask;
  while (slots_[at].node >= 0 && !(slots_[at].parent == parent && slots_[at].name == name))
    at = (at + 1) & mask;
  return at;
}

// Returns the given node if the name is new under that parent, otherwise the node that had it
// first, leaving the entry as it was. The name is kept as a view, so the raw node's text must
// outlive the table.
int Compiler::ChildNames::addFirst(int parent, std::string_view name, int node) {
  // At most half full, so that a probe ends soon.
  if (2 * (used_ + 1) > slots_.size()) reserve(used_ + 1);
  Slot& s = slots_[slotOf(parent, name)];
  if (s.node >= 0) return s.node;
  s = {name, parent, node};
  ++used_;
  return node;
}

// The empty table needs its own answer, since slotOf would read a slot that does not exist.
// Otherwise a free slot's negative node already means "not found".
int Compiler::ChildNames::find(int parent, std::string_view name) const {
  if (slots_.empty()) return -1;
  return slots_[slotOf(parent, name)].node;
}

// Climbs from the object to its top-level ancestor, putting each name in front: Gauge under Dash
// under Truck gives "Truck/Dash/Gauge". It works as soon as flatten has recorded the node and its
// parent, which the duplicate-name fault relies on.
std::string Compiler::objectPath(int index) const {
  std::string p(nodes_[static_cast<size_t>(index)]->name);
  for (int i = parents_[static_cast<size_t>(index)]; i >= 0; i = parents_[static_cast<size_t>(i)])
    p = std::string(nodes_[static_cast<size_t>(i)]->name) + "/" + p;
  return p;
}

// Walks the path one name at a time and returns a node index, or -1 when a step fails. The base is
// the id of a prefab's root, not an index, and a negative base means the scene's top level.
// "Truck/Gauge" without a base looks for Truck under -1, then for Gauge under the index found.
int Compiler::resolve(std::string_view path, int base) const {
  // A path from "/" names the scene's objects also inside a prefab: a truck's gauge on the HUD.
  if (path.starts_with('/')) {
    path.remove_prefix(1);
    base = -1;
  }
  // Covers both an empty path and a lone "/", neither of which names an object.
  if (path.empty()) return -1;
  // The top level is the children of -1.
  int at = -1;
  bool first = true;
  // Translates the id into an index. The checked access throws if the id is beyond the table.
  if (base >= 0) at = byId_.at(static_cast<size_t>(base));
  // Each step between slashes, empty ones included, names a child.
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Inside a prefab a path may start at its root, ".".
    if (!(first && base >= 0 && part == ".")) {
      // An empty step is looked up like any other, so "A//B" asks for a child of A with an empty
      // name. The "." is skipped only as the first step and only with a base; elsewhere it is an
      // ordinary name.
      at = firstNamed_.find(at, part);
      if (at < 0) return -1;
    }
    first = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

// Describes the three starting points that resolve uses, so a change to the rules there needs a
// change here.
std::string Compiler::pathHint(std::string_view path, int base) const {
  if (path.starts_with('/')) return "a path from \"/\" is read from the scene's top-level objects";
  return base < 0 ? "paths start at the scene's top-level objects"
                  : "inside a prefab, paths start below its root (\".\" is the root; \"/\" the "
                    "scene's top level)";
}

// Fills the object in place, with components first, then scripts, then the fields of the scripts.
// Faults do not stop it, so the object is still filled in as far as it can be.
void Compiler::compileNode(size_t i) {
  const RawNode& n = *nodes_[i];
  ObjectBlueprint& o = bp_.objects[i];
  o.name = n.name;
  o.tag = n.tag;
  o.parent = parents_[i];
  o.active = n.active;
  o.persistent = n.persistent;
  o.pose = {n.position, fromEulerDegrees(n.rotation)};
  o.scale = n.scale;
  if (n.persistent && o.parent >= 0)
    faults_.add(n.origin.file, n.origin.pointer + "/persistent",
                fmt::format("object '{}': only top-level objects can be persistent",
                            objectPath(static_cast<int>(i))));
  compileComponents(i);
  o.scripts.reserve(n.scripts.size());
  for (const RawScript& s : n.scripts) {
    ScriptBlueprint sb;
    sb.type = registry_.find(s.type);
    sb.enabled = s.enabled;
    if (sb.type == nullptr)
      faults_.add(s.origin.file, s.origin.pointer + "/type",
                  fmt::format("object '{}': no script type named '{}' is registered; check the "
                              "spelling (names are case-sensitive)",
                              objectPath(static_cast<int>(i)), s.type));
    // Added even when the type is unknown, so that position k here is position k in the raw list.
    // Script references hold that position, and dropping an entry would shift those after it.
    o.scripts.push_back(std::move(sb));
  }
  // Fields after every script of the object exists, so types are known.
  for (size_t k = 0; k < n.scripts.size(); ++k) {
    // A script without a type has no list of fields to check against, and its fault is already
    // recorded.
    if (o.scripts[k].type != nullptr) compileFields(i, n.scripts[k], o.scripts[k]);
  }
}

namespace {

// A JSON integer that fits the game's integers; JSON keeps those from 0 up unsigned.
std::optional<int32_t> int32Of(const JsonValue& v) {
  // Compared while still unsigned, since a value beyond the signed 64-bit range could turn
  // negative and slip through. So 3000000000 gives nothing, while -5 takes the signed route below.
  // The caller must have checked that the value is an integer.
  if (v.isUnsigned()) {
    if (v.asUint64() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return std::nullopt;
    return static_cast<int32_t>(v.asUint64());
  }
  int64_t i = v.asInt64();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(i);
}

}  // namespace

// Reads the raw declarations, so it also answers for a node that has not been compiled yet. It
// compares types, not kind names, because more than one kind can produce the same type.
bool Compiler::declaresType(int node, const ComponentType& type) const {
  for (const auto& [name, unused] : nodes_[static_cast<size_t>(node)]->components) {
    const ComponentKind* k = findKind(name);
    if (k != nullptr && k->type == &type) return true;
  }
  return false;
}

// Goes through the fields twice: first those written, converting each, then those the script type
// declares, to find what is missing or too short. A written field that fails to convert is
// reported and left out of the blueprint.
void Compiler::compileFields(size_t i, const RawScript& rs, ScriptBlueprint& sb) {
  // Worded only when a fault needs it.
  Owner owner{this, static_cast<int>(i), sb.type->name};
  sb.fields.reserve(rs.fields.size());
  for (const auto& [name, raw] : rs.fields) {
    const FieldInfo* f = sb.type->field(name);
    if (f == nullptr) {
      faults_.add(raw.origin.file, raw.origin.pointer,
                  fmt::format("{}: no field named '{}'; check the spelling", owner.str(), name));
      continue;
    }
    std::optional<BlueprintValue> v = convert(*f, raw, owner);
    if (v) sb.fields.push_back({f, std::move(*v)});
  }
  for (const FieldInfo& f : sb.type->fields) {
    if (!f.rule.required && f.rule.minCount <= 0) continue;
    const RawValue* given = rs.fields.find(f.name);
    // An explicit null counts as not set, so it does not satisfy a required field.
    bool set = given != nullptr && !given->value->isNull();
    if (f.rule.required && !set) {
      faults_.add(rs.origin.file, rs.origin.pointer + "/fields",
                  fmt::format("{}: field '{}' must be set ({})", owner.str(), f.name,
                              fieldKindName(f.kind)));
    } else if (set && f.rule.minCount > 0 && given->value->isArray() &&
               static_cast<int>(given->value->size()) < f.rule.minCount) {
      faults_.add(given->origin.file, given->origin.pointer,
                  fmt::format("{}: field '{}' needs at least {} entries, has {}", owner.str(),
                              f.name, f.rule.minCount, given->value->size()));
    }
  }
}

// Turns one raw value into the type its field declares. An empty result means a reported fault,
// with one exception: a null component or script reference gives nothing and reports nothing, so
// the field is simply not stored.
std::optional<BlueprintValue> Compiler::convert(const FieldInfo& f, const RawValue& raw,
                                                const Owner& owner) {
  const JsonValue& v = *raw.value;
  auto wrong = [&]() -> std::optional<BlueprintValue> {
    faults_.add(raw.origin.file, raw.origin.pointer,
                fmt::format("{}: field '{}' takes {}, not {}", owner.str(), f.name,
                            fieldKindName(f.kind), describeJson(v)));
    return std::nullopt;
  };
  // Takes the number separately, because in a list it is the offending entry and not the field's
  // whole value.
  auto outOfRange = [&](const JsonValue& n) -> std::optional<BlueprintValue> {
    faults_.add(raw.origin.file, raw.origin.pointer,
                fmt::format("{}: field '{}' takes integers from {} to {}, not {}", owner.str(),
                            f.name, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(), n.dump()));
    return std::nullopt;
  };
  // Resolves from the place where the value was written, so a path in a prefab and an override in
  // the scene each start from their own base.
  auto node = [&](const JsonValue& path) -> std::optional<int> {
    std::string_view p = path.asString();
    int n = resolve(p, raw.origin.base);
    if (n < 0) {
      faults_.add(raw.origin.file, raw.origin.pointer,
                  fmt::format("{}: field '{}': no object at '{}'; {}", owner.str(), f.name, p,
                              pathHint(p, raw.origin.base)));
      return std::nullopt;
    }
    return n;
  };
  switch (f.kind) {
    case FieldKind::Int:
      if (!v.isInteger()) return wrong();
      if (auto i = int32Of(v)) return BlueprintValue(*i);
      return outOfRange(v);
    case FieldKind::Float:
      if (!v.isNumber()) return wrong();
      return BlueprintValue(v.asFloat());
    case FieldKind::Bool:
      if (!v.isBool()) return wrong();
      return BlueprintValue(v.asBool());
    case FieldKind::String:
      if (!v.isString()) return wrong();
      return BlueprintValue(std::string(v.asString()));
    case FieldKind::Enum: {
      if (!v.isString()) return wrong();
      std::string_view s = v.asString();
      for (size_t k = 0; k < f.enumNames.size(); ++k)
        if (f.enumNames[k] == s) return BlueprintValue(static_cast<int32_t>(k));
      std::string names;
      for (const auto& e : f.enumNames)
        names += (names.empty() ? "" : ", ") + e;
      faults_.add(
          raw.origin.file, raw.origin.pointer,
          fmt::format("{}: field '{}': '{}' is not one of {}", owner.str(), f.name, s, names));
      return std::nullopt;
    }
    case FieldKind::Vec3: {
      Vec3 out;
      if (!readVec3(v, out)) return wrong();
      return BlueprintValue(out);
    }
    case FieldKind::Object: {
      // Null is a value here: it stores an empty reference, unlike the component and script
      // references further down.
      if (v.isNull()) return BlueprintValue(NodeRef{});
      if (!v.isString()) return wrong();
      auto n = node(v);
      if (!n) return std::nullopt;
      return BlueprintValue(NodeRef{*n});
    }
    case FieldKind::ObjectList: {
      if (!v.isArray()) return wrong();
      std::vector<NodeRef> list;
      list.reserve(v.size());
      for (const JsonValue& e : v.items()) {
        if (e.isNull()) {
          // A null entry keeps its place as an empty reference, so the list keeps the length and
          // positions that were written. An entry that cannot be resolved drops the whole list.
          list.push_back(NodeRef{});
          continue;
        }
        if (!e.isString()) return wrong();
        auto n = node(e);
        if (!n) return std::nullopt;
        list.push_back(NodeRef{*n});
      }
      return BlueprintValue(std::move(list));
    }
    case FieldKind::IntList: {
      if (!v.isArray()) return wrong();
      std::vector<int32_t> list;
      list.reserve(v.size());
      for (const JsonValue& e : v.items()) {
        if (!e.isInteger()) return wrong();
        auto i = int32Of(e);
        // One number that does not fit refuses the whole list, and the fault shows that number.
        if (!i) return outOfRange(e);
        list.push_back(*i);
      }
      return BlueprintValue(std::move(list));
    }
    case FieldKind::AnimatorController:
      if (!v.isString() || v.asString().empty()) return wrong();
      return BlueprintValue(AnimatorController{std::string(v.asString())});
    case FieldKind::VehicleSettings:
      if (!v.isString() || v.asString() != "VehicleSettings") {
        faults_.add(
            raw.origin.file, raw.origin.pointer,
            fmt::format(
                "{}: field '{}' takes \"VehicleSettings\", the vehicle controller's settings",
                owner.str(), f.name));
        return std::nullopt;
      }
      return BlueprintValue(VehicleSettingsRef{});
    // The kinds not listed above are references to a component or a script and are handled after
    // the switch.
    default:
      break;
  }
  // A reference to a component or a script: a path, or {"path": …, "component": …}.
  if (v.isNull()) return std::nullopt;
  // Points at the value itself for the short form, or at its "path" entry for the object form, so
  // that the lookup below serves both.
  const JsonValue* path = &v;
  std::string_view named;
  if (v.isObject()) {
    path = v.find("path");
    if (path == nullptr || !path->isString()) return wrong();
    for (const auto& [key, unused] : v.members()) {
      if (key != "path" && key != "component") {
        // The key is escaped because a slash inside it would otherwise read as a further step of
        // the JSON pointer.
        faults_.add(raw.origin.file, raw.origin.pointer + "/" + escapePointerKey(key),
                    fmt::format("{}: field '{}': unknown key '{}'; a reference is {{\"path\": "
                                "…, \"component\": …}}",
                                owner.str(), f.name, key));
        return std::nullopt;
      }
    }
    if (const JsonValue* component = v.find("component")) {
      if (!component->isString()) {
        faults_.add(raw.origin.file, raw.origin.pointer + "/component",
                    fmt::format("{}: field '{}': \"component\" names a type, not {}", owner.str(),
                                f.name, describeJson(*component)));
        return std::nullopt;
      }
      named = component->asString();
    }
  } else if (!v.isString()) {
    return wrong();
  }
  auto n = node(*path);
  if (!n) return std::nullopt;
  const RawNode& rawTarget = *nodes_[static_cast<size_t>(*n)];
  // A component type in the field selects this branch; without one, the field refers to a script.
  if (f.component != nullptr) {
    if (!declaresType(*n, *f.component)) {
      faults_.add(raw.origin.file, raw.origin.pointer,
                  fmt::format("{}: field '{}': object '{}' has no {} component", owner.str(),
                              f.name, objectPath(*n), f.component->name));
      return std::nullopt;
    }
    return BlueprintValue(ComponentRef{*n});
  }
  // Scripts of the target node come from its raw list: it may not be compiled yet.
  std::string_view wanted = registry_.nameOf(f.scriptType);
  if (!named.empty() && named != wanted) {
    faults_.add(
        raw.origin.file, raw.origin.pointer,
        fmt::format("{}: field '{}' takes a {}, not a {}", owner.str(), f.name, wanted, named));
    return std::nullopt;
  }
  for (size_t k = 0; k < rawTarget.scripts.size(); ++k) {
    const ScriptType* t = registry_.find(rawTarget.scripts[k].type);
    // The field's C++ type decides, not the name written in the scene. The first match wins when
    // the object has several such scripts, and a script with an unregistered type is passed over.
    if (t != nullptr && t->cppType == f.scriptType)
      return BlueprintValue(ScriptNodeRef{*n, static_cast<int>(k)});
  }
  // Reached when no script on the target matched. A type with no registered name gets a general
  // phrase, so the sentence does not end in a blank.
  faults_.add(raw.origin.file, raw.origin.pointer,
              fmt::format("{}: field '{}': object '{}' has no {}", owner.str(), f.name,
                          objectPath(*n), wanted.empty() ? "script of the needed type" : wanted));
  return std::nullopt;
}

// Builds text such as "object 'Yard/Truck', Engine". Each call climbs the tree to form the path,
// which is why callers keep the Owner and ask for the words only with a fault.
std::string Owner::str() const {
  return fmt::format("object '{}', {}", compiler->objectPath(node), type);
}

// Each call uses a fresh compiler, since run empties the one it is called on. A blueprint comes
// back even when faults were added, so the caller has to look at the faults to know whether it is
// complete.
Blueprint compileTree(const std::vector<const RawNode*>& roots, const Registry& registry,
                      Faults& faults) {
  Compiler c(registry, faults);
  return c.run(roots);
}
