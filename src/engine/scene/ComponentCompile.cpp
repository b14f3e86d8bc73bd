// Compiling an object's components: each by its kind's table into typed data, then the rules
// between the components of the object; and the click bindings of buttons.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <map>

#include "engine/kinds/Kinds.hpp"
#include "engine/scene/SceneCompiler.hpp"

namespace {

// The words complete the sentence "'name' takes ..., not ...", so a new property type needs a
// phrase that fits there.
std::string_view typeName(const Property& p) {
  switch (p.type) {
    case PropType::Number:
      return "a number";
    case PropType::Bool:
      return "true or false";
    case PropType::String:
      return "a string";
    case PropType::Enum:
      return "one of the names below";
    case PropType::Vec3:
      return "[x, y, z]";
    case PropType::Color:
      return "[r, g, b] or [r, g, b, a]";
    case PropType::Link:
      return "an object path";
    case PropType::Links:
      return "a list of object paths";
    case PropType::Integer:
      return "a whole number";
    case PropType::BoolMap:
    case PropType::Clips:
      return "a JSON object";
    case PropType::Clicks:
    case PropType::Bindings:
      return "a binding or a list of them";
  }
  return "a value";
}

// The lower tests are negated so that NaN fails them. With a minimum of 0, Above refuses 0 and
// AtLeast accepts it; Low::None skips the lower test. The maximum is optional and inclusive.
bool inRange(const Range& r, float v) {
  if (r.low == Range::Low::Above && !(v > r.min)) return false;
  if (r.low == Range::Low::AtLeast && !(v >= r.min)) return false;
  return !r.max || v <= *r.max;
}

// Called by readProperty once inRange has refused a number and the property's range asks for
// clamping. In a range of 0 to 1, 1.5 becomes 1 and -0.2 becomes 0.
float clampInto(const Range& r, float v) {
  if (v < r.min) v = r.min;
  if (r.max && v > *r.max) v = *r.max;
  return v;
}

// "'mass' must be above 0 kg, not -2", "'spread' is in degrees, 0 to 180, not 200".
std::string rangeFault(const Property& p, float v) {
  const Range& r = p.range;
  std::string unit = p.unit.empty() ? "" : " " + std::string(p.unit);
  if (r.max) {
    std::string low = r.low == Range::Low::Above ? "above " : "";
    if (p.unit.empty())
      return fmt::format("'{}' takes {}{} to {}, not {}", p.name, low, r.min, *r.max, v);
    return fmt::format("'{}' is in {}, {}{} to {}, not {}", p.name, p.unit, low, r.min, *r.max, v);
  }
  // With no maximum, only a lower bound can have failed, since inRange accepts any value when
  // neither end is limited.
  return fmt::format("'{}' must be {} {}{}, not {}", p.name,
                     r.low == Range::Low::Above ? "above" : "at least", r.min, unit, v);
}

// Up to three names are worded as a sentence, with the last held back for the "or": names a, b and
// c give "is a, b or c". Longer sets become a plain list. The list of names must not be empty,
// because its last element is read.
std::string enumFault(const Property& p, const std::string& given) {
  if (p.names.size() <= 3) {
    std::vector<std::string_view> first(p.names.begin(), p.names.end() - 1);
    return fmt::format("'{}' is {} or {}, not '{}'", p.name, fmt::join(first, ", "), p.names.back(),
                       given);
  }
  return fmt::format("'{}' takes one of {}, not '{}'", p.name, fmt::join(p.names, ", "), given);
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, and a plain char can be
  // negative, hence the step through unsigned char.
  for (char& ch : out)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

// What a kind's rules see of the object the compiler is at.
class ObjectKindContext : public KindContext {
 public:
  // One context serves all the components of one object, and at() moves it from kind to kind. It
  // keeps references to the compiler and the raw node, so both must outlive it.
  ObjectKindContext(Compiler& compiler, size_t index)
      : c_(compiler), index_(index), node_(compiler.node(static_cast<int>(index))) {}

  // This is the compiled side, which fills up as components are put in. The declares and wroteOn
  // queries read the raw node instead, so they answer the same at any moment.
  ObjectComponents& components() override { return c_.object(index_).components; }
  bool declares(std::string_view kind) const override { return node_.components.contains(kind); }
  bool wroteOn(std::string_view kind, std::string_view property) const override {
    const RawComponent* c = node_.components.find(kind);
    return c != nullptr && c->properties.contains(property);
  }
  // Looks under the kind last passed to at(). The answer is -1 when the link was not written, did
  // not resolve, or is a list, as compileLinks records single links only.
  int linked(std::string_view property) const override {
    auto it = links_.find(std::string(current_) + "." + std::string(property));
    return it == links_.end() ? -1 : it->second;
  }
  bool nodeDeclares(int node, std::string_view kind) const override {
    return c_.node(node).components.contains(kind);
  }
  int childCount(int node) const override { return static_cast<int>(c_.childrenOf(node).size()); }
  int childrenDeclaring(std::string_view kind) const override {
    int n = 0;
    for (int k : c_.childrenOf(static_cast<int>(index_)))
      n += nodeDeclares(k, kind) ? 1 : 0;
    return n;
  }
  bool parentDeclares(std::string_view kind) const override {
    int parent = c_.parentOf(static_cast<int>(index_));
    return parent >= 0 && nodeDeclares(parent, kind);
  }
  std::string pathOf(int node) const override { return c_.objectPath(node); }
  // The fault is placed as narrowly as possible: at the property if one is named, else at the
  // component, else at the object when it does not declare that kind.
  void fault(std::string_view kind, std::string_view property, std::string sentence) override {
    const RawComponent* c = node_.components.find(kind);
    Origin at = c == nullptr ? node_.origin : property.empty() ? c->origin : c->originOf(property);
    c_.faults().add(at.file, at.pointer,
                    fmt::format("object '{}', {}: {}", c_.objectPath(static_cast<int>(index_)),
                                kind, sentence));
  }

  // Only a view is kept, so the name must outlive the context's use of it; the callers pass names
  // held by the kind tables.
  void at(std::string_view kind) { current_ = kind; }
  void link(std::string_view property, int node) {
    // The key joins kind and property, so that two kinds on one object can have links of the same
    // name without overwriting each other.
    links_[std::string(current_) + "." + std::string(property)] = node;
  }

 private:
  Compiler& c_;
  size_t index_;
  const RawNode& node_;
  std::string_view current_;
  std::map<std::string, int> links_;
};

// Works in two passes. Each component is compiled first, and only then do the object rules run,
// because a rule may ask about a sibling component that is written later. An unknown kind is
// reported and skipped, and the others still compile.
void Compiler::compileComponents(size_t i) {
  const RawNode& n = *nodes_[i];
  ObjectKindContext context(*this, i);
  for (const auto& [name, c] : n.components) {
    const ComponentKind* kind = findKind(name);
    if (kind == nullptr) {
      faults_.add(c.origin.file, c.origin.pointer,
                  fmt::format("object '{}': unknown component kind '{}'",
                              objectPath(static_cast<int>(i)), name));
      continue;
    }
    context.at(kind->name);
    compileComponent(i, *kind, c, context);
  }
  // Rules run in the order of the kind tables, not in the order the scene lists the components.
  // The test is on the raw declaration, so a component whose compilation reported faults still has
  // its rules run.
  for (const ComponentKind* kind : allKinds()) {
    if (!kind->objectRules || !n.components.contains(kind->name)) continue;
    context.at(kind->name);
    kind->objectRules(context);
  }
}

// Reports unknown properties, makes the kind's data with its defaults, lays the given properties
// over it and stores it in the object. Faults do not stop the work, so one run can report several
// properties of the same component.
void Compiler::compileComponent(size_t i, const ComponentKind& kind, const RawComponent& c,
                                ObjectKindContext& context) {
  ObjectComponents& oc = bp_.objects[i].components;
  // Worded only when a fault needs it: most components have none.
  auto where = [&] {
    return fmt::format("object '{}', {}", objectPath(static_cast<int>(i)), kind.name);
  };
  for (const auto& [name, unused] : c.properties) {
    if (kind.property(name) == nullptr) {
      Origin at = c.originOf(name);
      faults_.add(at.file, at.pointer, fmt::format("{}: unknown property '{}'", where(), name));
    }
  }
  // The data is untyped here, so the type's own destroy function has to free it. This pointer owns
  // it until release(), which covers the early return for a second component of the same type.
  std::unique_ptr<void, void (*)(void*)> data(kind.make(), kind.type->destroy);
  // Made once for all the properties, and holding one reference, so that the function object
  // is never allocated: it words a fault of the property at hand.
  struct {
    Compiler& compiler;
    const RawComponent& c;
    const decltype(where)& wording;
    std::string_view name;
  } at{*this, c, where, {}};
  const std::function<void(const std::string&)> bad = [&at](const std::string& sentence) {
    Origin o = at.c.originOf(at.name);
    at.compiler.faults_.add(o.file, o.pointer, at.wording() + ": " + sentence);
  };
  for (const Property& p : kind.properties) {
    // Must be set before anything below can call bad, which uses this name to find where the
    // property was written.
    at.name = p.name;
    std::string_view name = p.name;
    const JsonValue* const* given = c.properties.find(name);
    if (given == nullptr) {
      // The required text is both flag and message: empty means the property may be left out,
      // otherwise it is the sentence to report.
      if (!p.required.empty()) bad(std::string(p.required));
      continue;
    }
    if (p.type == PropType::Clicks) {
      // Clicks do not go into the component's data; they are gathered on the object itself.
      compileBindings(**given, c.originOf(name), where(), bp_.objects[i].onClick);
      continue;
    }
    if (p.type == PropType::Bindings) {
      // Unlike clicks, these keep the component type and the property they came from, so one
      // object can have several sets. The pointer to the property means the kind tables must
      // outlive the blueprint.
      BindingsBlueprint b{kind.type, &p, {}};
      compileBindings(**given, c.originOf(name), where(), b.actions);
      bp_.objects[i].bindings.push_back(std::move(b));
      continue;
    }
    if (p.type == PropType::Link || p.type == PropType::Links) {
      compileLinks(i, kind, p, c, **given, context, bad);
      continue;
    }
    // A value that could not be read leaves the default from make() in place.
    if (std::optional<PropValue> v = readProperty(p, **given, bad)) p.set(data.get(), *v);
  }
  // The test is by type, not by kind name, so two different kinds that share a type also collide.
  // It has to come before put, while the earlier component is still the one found.
  if (oc.find(*kind.type) != nullptr) {
    faults_.add(
        c.origin.file, c.origin.pointer,
        fmt::format("object '{}': an object carries one {}; put {} on a child object",
                    objectPath(static_cast<int>(i)), lowercase(kind.type->name), kind.name));
    return;
  }
  oc.put(*kind.type, data.release());
  // Runs after put, so that the check finds the finished data through the context's components().
  if (kind.check) kind.check(context);
}

// A Link takes one path, Links a list of them; each resolves to a node of the scene.
void Compiler::compileLinks(size_t i, const ComponentKind& kind, const Property& p,
                            const RawComponent& c, const JsonValue& v, ObjectKindContext& context,
                            const std::function<void(const std::string&)>& bad) {
  std::string_view name = p.name;
  bool list = p.type == PropType::Links;
  bool paths = list ? v.isArray() : v.isString();
  // Stops at the first entry that is not a string. ["A", 3] is refused as a whole, before any path
  // in it is resolved.
  for (size_t k = 0; list && paths && k < v.size(); ++k)
    paths = v[k].isString();
  if (!paths) return bad(fmt::format("'{}' takes {}, not {}", name, typeName(p), describeJson(v)));
  // For a required list, an empty one counts as not given and gets the same sentence.
  if (list && v.empty() && !p.required.empty()) return bad(std::string(p.required));
  // An override written in the scene resolves from the scene, not from the prefab.
  int base = c.baseOf(name);
  // Reports a path that leads nowhere and returns -1, so the callers only have to skip negative
  // results.
  auto node = [&](const JsonValue& path) {
    std::string_view s = path.asString();
    int n = resolve(s, base);
    if (n < 0) bad(fmt::format("'{}': no object at '{}'; {}", name, s, pathHint(s, base)));
    return n;
  };
  std::vector<LinkBlueprint>& links = bp_.objects[i].links;
  if (!list) {
    int n = node(v);
    if (n < 0) return;
    links.push_back({kind.type, &p, n});
    context.link(p.name, n);
    return;
  }
  // The index stored is the position in the written list, not among the links that resolved. ["A",
  // "Gone", "B"] with no object Gone gives links with indices 0 and 2, and one fault.
  for (size_t k = 0; k < v.size(); ++k)
    if (int n = node(v[k]); n >= 0) links.push_back({kind.type, &p, n, static_cast<int>(k)});
}

// Checks the JSON against the property's type and range and returns the typed value. An empty
// result means that nothing should be set; for the value types handled here the reason has been
// reported by then.
std::optional<PropValue> Compiler::readProperty(
    const Property& p, const JsonValue& v, const std::function<void(const std::string&)>& bad) {
  auto wrong = [&]() -> std::optional<PropValue> {
    // The general phrase for an enum points to "the names below", so here the names are written
    // into the sentence instead.
    if (p.type == PropType::Enum)
      bad(fmt::format("'{}' takes one of {}, not {}", p.name, fmt::join(p.names, ", "),
                      describeJson(v)));
    else
      bad(fmt::format("'{}' takes {}, not {}", p.name, typeName(p), describeJson(v)));
    return std::nullopt;
  };
  switch (p.type) {
    case PropType::Number: {
      if (!v.isNumber()) return wrong();
      float f = v.asFloat();
      // A number such as 1e39 is valid JSON but beyond a float's range of about 3.4e38. The
      // message prints the JSON value, since the float no longer holds it.
      if (!std::isfinite(f)) {
        bad(fmt::format("'{}' is too large to hold, {}", p.name, v.dump()));
        return std::nullopt;
      }
      if (inRange(p.range, f)) return PropValue(f);
      if (p.range.clamp) return PropValue(clampInto(p.range, f));
      bad(rangeFault(p, f));
      return std::nullopt;
    }
    case PropType::Integer: {
      if (!v.isInteger()) return wrong();
      // As a double, so that integers past 64 bits (kept unsigned) compare too.
      double n = v.asDouble();
      // Must come before the narrowing below: 4294967296 would not fit an int and is refused here
      // with its full value.
      if (n < INT32_MIN || n > INT32_MAX) {
        bad(fmt::format("'{}' takes whole numbers from {} to {}, not {}", p.name, INT32_MIN,
                        INT32_MAX, v.dump()));
        return std::nullopt;
      }
      if (!inRange(p.range, static_cast<float>(n))) {
        bad(rangeFault(p, static_cast<float>(n)));
        return std::nullopt;
      }
      return PropValue(static_cast<int>(v.asInt64()));
    }
    case PropType::Bool:
      if (!v.isBool()) return wrong();
      return PropValue(v.asBool());
    case PropType::String:
      if (!v.isString()) return wrong();
      return PropValue(std::string(v.asString()));
    case PropType::Enum: {
      if (!v.isString()) return wrong();
      std::string s(v.asString());
      // An enum is stored as its position among the names, so the third name gives 2. Reordering a
      // kind's names therefore changes the values that reach its setter.
      for (size_t k = 0; k < p.names.size(); ++k)
        if (p.names[k] == s) return PropValue(static_cast<int>(k));
      bad(enumFault(p, s));
      return std::nullopt;
    }
    case PropType::Vec3: {
      Vec3 out;
      if (!readVec3(v, out)) return wrong();
      // Each side is tested alone: with a bound of above 0, [1, 0, 2] is refused because of its
      // middle side.
      if (p.range.low != Range::Low::None &&
          !(inRange(p.range, out.x) && inRange(p.range, out.y) && inRange(p.range, out.z))) {
        bad(fmt::format("every side of '{}' must be {} {}{}", p.name,
                        p.range.low == Range::Low::Above ? "above" : "at least", p.range.min,
                        p.unit.empty() ? "" : " " + std::string(p.unit)));
        return std::nullopt;
      }
      return PropValue(out);
    }
    case PropType::Color: {
      if (!v.isArray() || (v.size() != 3 && v.size() != 4)) return wrong();
      // Alpha starts at 1, so a colour of three channels is fully opaque; a fourth channel
      // overwrites it.
      Color rgba{0.0f, 0.0f, 0.0f, 1.0f};
      for (size_t k = 0; k < v.size(); ++k) {
        if (!v[k].isNumber()) return wrong();
        rgba[k] = v[k].asFloat();
        // A channel is a share of full brightness or opacity.
        if (!(rgba[k] >= 0.0f && rgba[k] <= 1.0f)) {
          bad(fmt::format("'{}' takes channels from 0 to 1, not {}", p.name, v[k].dump()));
          return std::nullopt;
        }
      }
      return PropValue(rgba);
    }
    case PropType::BoolMap: {
      if (!v.isObject()) return wrong();
      BoolMap map;
      for (const auto& [name, b] : v.members()) {
        if (b.isBool()) {
          map[std::string(name)] = b.asBool();
        } else {
          // A bad entry is reported and left out, while the remaining entries still form the map.
          bad(fmt::format("parameter '{}' must be true or false", name));
        }
      }
      return PropValue(std::move(map));
    }
    case PropType::Clips: {
      if (!v.isObject()) return wrong();
      ClipMap clips;
      for (const JsonMember& item : v.members()) {
        std::string_view name = item.key;
        // The wrapped callback puts the clip's name before each sentence, since compileClip does
        // not know it. A clip that fails is left out and the others are kept.
        if (auto clip = compileClip(item.value, [&](const std::string& sentence) {
              bad(fmt::format("clip '{}': {}", name, sentence));
            }))
          clips[std::string(name)] = std::move(*clip);
      }
      return PropValue(std::move(clips));
    }
    case PropType::Link:
    case PropType::Links:
    case PropType::Clicks:
    case PropType::Bindings:
      break;  // read by compileComponent
  }
  return std::nullopt;
}

// A button's onClick or a scene event's actions: "path/Script.Operation",
// {"call": "path/Script.Operation", "arg": 3}, {"enable": "path/Script"},
// {"disable": "path/Script"}, {"activate": "path"}, {"deactivate": "path"},
// {"destroy": "path"}, or a list of these.
void Compiler::compileBindings(const JsonValue& v, const Origin& at, const std::string& where,
                               std::vector<ClickBlueprint>& out) {
  if (v.isArray()) {
    for (size_t k = 0; k < v.size(); ++k) {
      // Each entry gets its own pointer, so a fault names the entry and not the whole list. The
      // base is passed on unchanged, because all entries resolve their paths from the same place.
      Origin each{at.file, at.pointer.child(k), at.base};
      compileBinding(v[k], each, where, out);
    }
  } else {
    compileBinding(v, at, where, out);
  }
}

namespace {

// The key of a switch binding, {"enable": …} or {"disable": …}; empty when it is none.
std::string_view switchKey(const JsonValue& v) {
  // Requires exactly one key, so {"enable": "A/B", "arg": 1} is not taken for a switch and goes on
  // to the call form, which refuses it.
  if (!v.isObject() || v.size() != 1) return {};
  if (v.contains("enable")) return "enable";
  if (v.contains("disable")) return "disable";
  return {};
}

// The key of an object binding, {"activate": …}, {"deactivate": …} or {"destroy": …}.
std::optional<ClickBinding::Action> objectAction(const JsonValue& v, std::string& key) {
  // The same one-key rule as for switches. The key is written only on a match, and the caller uses
  // it both to fetch the path and to word faults.
  if (!v.isObject() || v.size() != 1) return std::nullopt;
  for (auto [name, action] : {std::pair{"activate", ClickBinding::Action::Activate},
                              std::pair{"deactivate", ClickBinding::Action::Deactivate},
                              std::pair{"destroy", ClickBinding::Action::Destroy}}) {
    if (v.contains(name)) {
      key = name;
      return action;
    }
  }
  return std::nullopt;
}

}  // namespace

// Tries the shapes in turn: an object action, a script switch, then a call. A binding adds one
// entry to the output, or none when something is wrong with it.
void Compiler::compileBinding(const JsonValue& v, const Origin& at, const std::string& where,
                              std::vector<ClickBlueprint>& out) {
  auto bad = [&](const std::string& sentence) {
    faults_.add(at.file, at.pointer, where + ": " + sentence);
  };
  std::string objectKey;
  if (std::optional<ClickBinding::Action> action = objectAction(v, objectKey)) {
    const JsonValue& target = *v.find(objectKey);
    if (!target.isString() || target.asString().empty())
      return bad(fmt::format("\"{}\" takes \"path\", not {}", objectKey, describeJson(target)));
    std::string_view path = target.asString();
    int n = resolve(path, at.base);
    if (n < 0)
      return bad(
          fmt::format("{}: no object at '{}'; {}", objectKey, path, pathHint(path, at.base)));
    // The script index -1 marks an action on the whole object, with no script and no operation.
    out.push_back({ScriptNodeRef{n, -1}, nullptr, 0, *action});
    return;
  }
  if (std::string_view key = switchKey(v); !key.empty()) {
    const JsonValue& target = *v.find(key);
    // A target that is not a string becomes empty text, which has no slash and so ends in the same
    // fault as a malformed path.
    std::string_view call = target.isString() ? target.asString() : "";
    // The last slash divides object from script: "Yard/Truck/Engine" gives the path "Yard/Truck"
    // and the script "Engine". Both parts must be non-empty.
    size_t slash = call.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == call.size())
      return bad(fmt::format("\"{}\" takes \"path/Script\", not {}", key, describeJson(target)));
    std::string_view path = call.substr(0, slash);
    std::string_view script = call.substr(slash + 1);
    int n = resolve(path, at.base);
    if (n < 0)
      return bad(fmt::format("{}: no object at '{}'; {}", key, path, pathHint(path, at.base)));
    const RawNode& node = *nodes_[static_cast<size_t>(n)];
    for (size_t k = 0; k < node.scripts.size(); ++k) {
      if (node.scripts[k].type != script) continue;
      auto action = key == "enable" ? ClickBinding::Action::Enable : ClickBinding::Action::Disable;
      // The first script of that type on the object is the one switched. Its position in the raw
      // list is also its position in the blueprint, because compileNode adds one entry per raw
      // script.
      out.push_back({ScriptNodeRef{n, static_cast<int>(k)}, nullptr, 0, action});
      return;
    }
    return bad(
        fmt::format("{}: object '{}' has no script {} to switch", key, objectPath(n), script));
  }
  std::string_view call;
  std::optional<int> arg;
  const JsonValue* callText = v.find("call");
  if (v.isString()) {
    call = v.asString();
  } else if (callText != nullptr && callText->isString()) {
    // The set of keys is closed, so a misspelt "arg" is reported instead of the call quietly
    // running with 0.
    for (const auto& [key, unused] : v.members())
      if (key != "call" && key != "arg")
        return bad(
            fmt::format("unknown key '{}'; a call is {{\"call\": \"path/Script.Operation\", "
                        "\"arg\": N}}",
                        key));
    call = callText->asString();
    if (const JsonValue* a = v.find("arg")) {
      if (!a->isInteger()) return bad("a click's \"arg\" must be an integer");
      // As a double, so that integers kept unsigned compare too.
      if (a->asDouble() < INT32_MIN || a->asDouble() > INT32_MAX)
        return bad(fmt::format("a click's \"arg\" takes whole numbers from {} to {}, not {}",
                               INT32_MIN, INT32_MAX, a->dump()));
      arg = static_cast<int>(a->asInt64());
    }
  } else {
    return bad(
        "a binding is \"path/Script.Operation\", {\"call\": \"path/Script.Operation\", "
        "\"arg\": N}, {\"enable\": \"path/Script\"}, {\"disable\": \"path/Script\"}, "
        "{\"activate\": \"path\"}, {\"deactivate\": \"path\"} or {\"destroy\": \"path\"}");
  }
  size_t slash = call.rfind('/');
  // The dot is searched from the last slash on, so object names may contain dots.
  // "Gate.2/Door.Open" gives the path "Gate.2", the script "Door" and the operation "Open".
  size_t dot = call.find('.', slash == std::string_view::npos ? 0 : slash);
  if (slash == std::string_view::npos || dot == std::string_view::npos)
    return bad(fmt::format("'{}' is not of the form path/Script.Operation", call));
  std::string_view path = call.substr(0, slash);
  std::string_view script = call.substr(slash + 1, dot - slash - 1);
  std::string_view opName = call.substr(dot + 1);
  int n = resolve(path, at.base);
  if (n < 0) return bad(fmt::format("call: no object at '{}'; {}", path, pathHint(path, at.base)));
  const RawNode& target = *nodes_[static_cast<size_t>(n)];
  for (size_t k = 0; k < target.scripts.size(); ++k) {
    if (target.scripts[k].type != script) continue;
    const ScriptType* t = registry_.find(script);
    if (t == nullptr) return;  // already reported on the target
    const OpInfo* op = t->op(opName);
    if (op == nullptr) return bad(fmt::format("{} has no operation '{}'", script, opName));
    if (arg && !op->takesInt) return bad(fmt::format("{}.{} takes no argument", script, opName));
    // A call without "arg" stores 0, also for an operation that takes an integer. An argument for
    // an operation that takes none was refused just above.
    out.push_back({ScriptNodeRef{n, static_cast<int>(k)}, op, arg.value_or(0)});
    return;
  }
  bad(fmt::format("call: object '{}' has no {}", objectPath(n), script));
}
