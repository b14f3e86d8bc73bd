// Compiling raw nodes into a blueprint: engine components by their property tables, scripts
// by the registry, and every reference resolved to a node before anything is built.

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/scene/SceneFileParts.hpp"

namespace {

enum class Prop { Number, Bool, String, Vec3, Color, Object, Any };

// Components the runtime keeps as data for the subsystems that give them effect.
const std::map<std::string, std::map<std::string, Prop>> kDataComponents = {
    {"BoxCollider", {{"center", Prop::Vec3}, {"size", Prop::Vec3}, {"isTrigger", Prop::Bool}}},
    {"SphereCollider",
     {{"center", Prop::Vec3}, {"radius", Prop::Number}, {"isTrigger", Prop::Bool}}},
    {"CapsuleCollider",
     {{"center", Prop::Vec3},
      {"radius", Prop::Number},
      {"height", Prop::Number},
      {"isTrigger", Prop::Bool}}},
    {"Body", {{"type", Prop::String}, {"mass", Prop::Number}}},
    {"Camera", {{"fieldOfView", Prop::Number}, {"near", Prop::Number}, {"far", Prop::Number}}},
    {"Light", {{"color", Prop::Color}, {"intensity", Prop::Number}}},
    {"Mesh", {{"shape", Prop::String}, {"size", Prop::Vec3}, {"color", Prop::Color}}},
    {"ParticleEmitter",
     {{"rate", Prop::Number},
      {"speed", Prop::Number},
      {"spread", Prop::Number},
      {"lifetime", Prop::Number},
      {"gravity", Prop::Number},
      {"emitting", Prop::Bool}}},
    {"Rect",
     {{"anchor", Prop::String},
      {"position", Prop::Vec3},
      {"size", Prop::Vec3},
      {"color", Prop::Color}}},
};

bool propOk(Prop p, const Json& v) {
  switch (p) {
    case Prop::Number:
      return v.is_number();
    case Prop::Bool:
      return v.is_boolean();
    case Prop::String:
      return v.is_string();
    case Prop::Vec3: {
      Vec3 unused;
      return readVec3(v, unused);
    }
    case Prop::Color:
      if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
      for (const auto& e : v)
        if (!e.is_number()) return false;
      return true;
    case Prop::Object:
      return v.is_object();
    case Prop::Any:
      return true;
  }
  return false;
}

std::string_view propName(Prop p) {
  switch (p) {
    case Prop::Number:
      return "a number";
    case Prop::Bool:
      return "true or false";
    case Prop::String:
      return "a string";
    case Prop::Vec3:
      return "[x, y, z]";
    case Prop::Color:
      return "[r, g, b] or [r, g, b, a]";
    case Prop::Object:
      return "a JSON object";
    case Prop::Any:
      return "a value";
  }
  return "a value";
}

std::optional<ComponentKind> widgetKind(std::string_view kind) {
  static const std::pair<std::string_view, ComponentKind> kKinds[] = {
      {"Text", ComponentKind::Text},         {"Image", ComponentKind::Image},
      {"Button", ComponentKind::Button},     {"Slider", ComponentKind::Slider},
      {"Animator", ComponentKind::Animator}, {"ClipPlayer", ComponentKind::ClipPlayer},
      {"Joystick", ComponentKind::Joystick}};
  for (auto [n, k] : kKinds)
    if (n == kind) return k;
  return std::nullopt;
}

std::optional<ComponentKind> kindOfField(FieldKind f) {
  switch (f) {
    case FieldKind::Text:
      return ComponentKind::Text;
    case FieldKind::Image:
      return ComponentKind::Image;
    case FieldKind::Button:
      return ComponentKind::Button;
    case FieldKind::Slider:
      return ComponentKind::Slider;
    case FieldKind::Animator:
      return ComponentKind::Animator;
    case FieldKind::ClipPlayer:
      return ComponentKind::ClipPlayer;
    case FieldKind::Joystick:
      return ComponentKind::Joystick;
    default:
      return std::nullopt;
  }
}

class Compiler;

// "object 'HUD/Timer', UIScript", worded when a message is formatted.
struct Owner {
  const Compiler* compiler;
  int node;
  std::string_view type;
  std::string str() const;
};

class Compiler {
 public:
  std::string objectPathOf(int node) const { return objectPath(node); }

  Compiler(const Registry& registry, Faults& faults) : registry_(registry), faults_(faults) {}

  Blueprint run(const std::vector<std::unique_ptr<RawNode>>& roots) {
    for (const auto& r : roots)
      flatten(*r, -1);
    bp_.objects.resize(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i)
      compileNode(i);
    return std::move(bp_);
  }

 private:
  void flatten(const RawNode& n, int parent) {
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(&n);
    parents_.push_back(parent);
    children_.emplace_back();
    byId_[n.id] = index;
    if (parent >= 0) {
      children_[static_cast<size_t>(parent)].push_back(index);
    } else {
      roots_.push_back(index);
    }
    for (const auto& c : n.children)
      flatten(*c, index);
  }

  std::string objectPath(int index) const {
    std::string p = nodes_[static_cast<size_t>(index)]->name;
    for (int i = parents_[static_cast<size_t>(index)]; i >= 0; i = parents_[static_cast<size_t>(i)])
      p = nodes_[static_cast<size_t>(i)]->name + "/" + p;
    return p;
  }

  // A path from the top level (base -1) or from the prefab root `base`; -1 when absent.
  int resolve(std::string_view path, int base) const {
    if (path.empty()) return -1;
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
      size_t slash = path.find('/', start);
      parts.push_back(path.substr(
          start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    int at;
    size_t first;
    if (base < 0) {
      at = -1;
      for (int r : roots_) {
        if (nodes_[static_cast<size_t>(r)]->name == parts[0]) {
          at = r;
          break;
        }
      }
      if (at < 0) return -1;
      first = 1;
    } else {
      at = byId_.at(base);
      first = parts[0] == "." ? 1 : 0;
    }
    for (size_t k = first; k < parts.size(); ++k) {
      int next = -1;
      for (int c : children_[static_cast<size_t>(at)]) {
        if (nodes_[static_cast<size_t>(c)]->name == parts[k]) {
          next = c;
          break;
        }
      }
      if (next < 0) return -1;
      at = next;
    }
    return at;
  }

  std::string pathHint(int base) const {
    return base < 0 ? "paths start at the scene's top-level objects"
                    : "inside a prefab, paths start below its root (\".\" is the root)";
  }

  void compileNode(size_t i) {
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
    for (const auto& [kind, c] : n.components)
      compileComponent(i, kind, c);
    for (const RawScript& s : n.scripts) {
      ScriptBlueprint sb;
      sb.type = registry_.find(s.type);
      sb.enabled = s.enabled;
      if (sb.type == nullptr)
        faults_.add(s.origin.file, s.origin.pointer + "/type",
                    fmt::format("object '{}': no script type named '{}' is registered; check the "
                                "spelling (names are case-sensitive)",
                                objectPath(static_cast<int>(i)), s.type));
      o.scripts.push_back(std::move(sb));
    }
    // Fields after every script of the object exists, so types are known.
    for (size_t k = 0; k < n.scripts.size(); ++k) {
      if (o.scripts[k].type != nullptr) compileFields(i, n.scripts[k], o.scripts[k]);
    }
  }

  void compileComponent(size_t i, const std::string& kind, const RawComponent& c) {
    ObjectComponents& oc = bp_.objects[i].components;
    // Worded only when a fault needs it: most components have none.
    auto where = [&] {
      return fmt::format("object '{}', {}", objectPath(static_cast<int>(i)), kind);
    };
    auto bad = [&](const std::string& prop, const std::string& sentence) {
      Origin at = c.originOf(prop);
      faults_.add(at.file, at.pointer, where() + ": " + sentence);
    };
    auto checked = [&](const std::map<std::string, Prop>& table) {
      for (const auto& [name, value] : c.properties.items()) {
        auto p = table.find(name);
        if (p == table.end()) {
          bad(name, fmt::format("unknown property '{}'", name));
        } else if (!propOk(p->second, value)) {
          bad(name,
              fmt::format("'{}' takes {}, not {}", name, propName(p->second), describeJson(value)));
        }
      }
    };
    std::optional<ComponentKind> w = widgetKind(kind);
    if (!w) {
      auto d = kDataComponents.find(kind);
      if (d == kDataComponents.end()) {
        faults_.add(c.origin.file, c.origin.pointer,
                    fmt::format("object '{}': unknown component kind '{}'",
                                objectPath(static_cast<int>(i)), kind));
        return;
      }
      checked(d->second);
      oc.data.push_back({kind, c.properties});
      return;
    }
    const Json& p = c.properties;
    switch (*w) {
      case ComponentKind::Text:
        checked({{"text", Prop::String}});
        oc.text = TextData{p.value("text", std::string())};
        break;
      case ComponentKind::Image:
        checked({{"fillAmount", Prop::Number}, {"color", Prop::Color}});
        oc.image = ImageData{clamp01(p.contains("fillAmount") && p["fillAmount"].is_number()
                                         ? p["fillAmount"].get<float>()
                                         : 1.0f)};
        break;
      case ComponentKind::Button:
        checked({{"interactable", Prop::Bool}, {"label", Prop::String}, {"onClick", Prop::Any}});
        oc.button = ButtonData{!p.contains("interactable") || !p["interactable"].is_boolean() ||
                               p["interactable"].get<bool>()};
        if (p.contains("onClick")) compileClicks(i, p["onClick"], c.originOf("onClick"), where());
        break;
      case ComponentKind::Slider:
        checked({{"value", Prop::Number}});
        oc.slider = SliderData{clamp01(
            p.contains("value") && p["value"].is_number() ? p["value"].get<float>() : 0.0f)};
        break;
      case ComponentKind::Animator: {
        checked({{"controller", Prop::String}, {"bools", Prop::Object}});
        AnimatorData a;
        if (p.contains("controller") && p["controller"].is_string())
          a.controller.name = p["controller"].get<std::string>();
        if (p.contains("bools") && p["bools"].is_object()) {
          for (const auto& [name, v] : p["bools"].items()) {
            if (v.is_boolean()) {
              a.bools[name] = v.get<bool>();
            } else {
              bad("bools", fmt::format("parameter '{}' must be true or false", name));
            }
          }
        }
        oc.animator = std::move(a);
        break;
      }
      case ComponentKind::ClipPlayer: {
        checked({{"clips", Prop::Object}});
        ClipPlayerData d;
        if (p.contains("clips") && p["clips"].is_object()) {
          for (const auto& [name, v] : p["clips"].items()) {
            ClipState s;
            if (v.is_object()) {
              s.speed = v.value("speed", 1.0f);
              s.normalizedTime = v.value("normalizedTime", 0.0f);
              s.playing = v.value("playing", false);
            }
            d.clips[name] = s;
          }
        }
        oc.clipPlayer = std::move(d);
        break;
      }
      case ComponentKind::Joystick:
        checked({{"verticalSpeed", Prop::Number}});
        oc.joystick = JoystickData{0.0f, 0.0f, p.value("verticalSpeed", 1.0f)};
        break;
    }
  }

  // onClick: "path/Script.Operation", {"call": "path/Script.Operation", "arg": 3}, or a list.
  void compileClicks(size_t i, const Json& v, const Origin& at, const std::string& where) {
    if (v.is_array()) {
      for (size_t k = 0; k < v.size(); ++k) {
        Origin each{at.file, at.pointer + "/" + std::to_string(k), at.base};
        compileClick(i, v[k], each, where);
      }
    } else {
      compileClick(i, v, at, where);
    }
  }

  void compileClick(size_t i, const Json& v, const Origin& at, const std::string& where) {
    auto bad = [&](const std::string& sentence) {
      faults_.add(at.file, at.pointer, where + ": " + sentence);
    };
    std::string call;
    std::optional<int> arg;
    if (v.is_string()) {
      call = v.get<std::string>();
    } else if (v.is_object() && v.contains("call") && v["call"].is_string()) {
      call = v["call"].get<std::string>();
      if (v.contains("arg")) {
        if (!v["arg"].is_number_integer()) return bad("a click's \"arg\" must be an integer");
        arg = v["arg"].get<int>();
      }
    } else {
      return bad(
          "a click binding is \"path/Script.Operation\" or {\"call\": \"path/Script.Operation\", "
          "\"arg\": N}");
    }
    size_t slash = call.rfind('/');
    size_t dot = call.find('.', slash == std::string::npos ? 0 : slash);
    if (slash == std::string::npos || dot == std::string::npos)
      return bad(fmt::format("'{}' is not of the form path/Script.Operation", call));
    std::string path = call.substr(0, slash);
    std::string script = call.substr(slash + 1, dot - slash - 1);
    std::string opName = call.substr(dot + 1);
    int n = resolve(path, at.base);
    if (n < 0)
      return bad(fmt::format("click target: no object at '{}'; {}", path, pathHint(at.base)));
    const RawNode& target = *nodes_[static_cast<size_t>(n)];
    for (size_t k = 0; k < target.scripts.size(); ++k) {
      if (target.scripts[k].type != script) continue;
      const ScriptType* t = registry_.find(script);
      if (t == nullptr) return;  // already reported on the target
      const OpInfo* op = t->op(opName);
      if (op == nullptr) return bad(fmt::format("{} has no operation '{}'", script, opName));
      if (arg && !op->takesInt) return bad(fmt::format("{}.{} takes no argument", script, opName));
      bp_.objects[i].onClick.push_back(
          {ScriptNodeRef{n, static_cast<int>(k)}, op, arg.value_or(0)});
      return;
    }
    bad(fmt::format("click target: object '{}' has no {}", objectPath(n), script));
  }

  void compileFields(size_t i, const RawScript& rs, ScriptBlueprint& sb) {
    // Worded only when a fault needs it.
    Owner owner{this, static_cast<int>(i), sb.type->name};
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
      auto it = rs.fields.find(f.name);
      bool set = it != rs.fields.end() && !it->second.value.is_null();
      if (f.rule.required && !set) {
        faults_.add(rs.origin.file, rs.origin.pointer + "/fields",
                    fmt::format("{}: field '{}' must be set ({})", owner.str(), f.name,
                                fieldKindName(f.kind)));
      } else if (set && f.rule.minCount > 0 && it->second.value.is_array() &&
                 static_cast<int>(it->second.value.size()) < f.rule.minCount) {
        faults_.add(it->second.origin.file, it->second.origin.pointer,
                    fmt::format("{}: field '{}' needs at least {} entries, has {}", owner.str(),
                                f.name, f.rule.minCount, it->second.value.size()));
      }
    }
  }

  std::optional<BlueprintValue> convert(const FieldInfo& f, const RawValue& raw,
                                        const Owner& owner) {
    const Json& v = raw.value;
    auto wrong = [&]() -> std::optional<BlueprintValue> {
      faults_.add(raw.origin.file, raw.origin.pointer,
                  fmt::format("{}: field '{}' takes {}, not {}", owner.str(), f.name,
                              fieldKindName(f.kind), describeJson(v)));
      return std::nullopt;
    };
    auto node = [&](const Json& path) -> std::optional<int> {
      std::string p = path.get<std::string>();
      int n = resolve(p, raw.origin.base);
      if (n < 0) {
        faults_.add(raw.origin.file, raw.origin.pointer,
                    fmt::format("{}: field '{}': no object at '{}'; {}", owner.str(), f.name, p,
                                pathHint(raw.origin.base)));
        return std::nullopt;
      }
      return n;
    };
    switch (f.kind) {
      case FieldKind::Int:
        if (!v.is_number_integer()) return wrong();
        if (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max())
          return wrong();
        return BlueprintValue(v.get<int32_t>());
      case FieldKind::Float:
        if (!v.is_number()) return wrong();
        return BlueprintValue(v.get<float>());
      case FieldKind::Bool:
        if (!v.is_boolean()) return wrong();
        return BlueprintValue(v.get<bool>());
      case FieldKind::String:
        if (!v.is_string()) return wrong();
        return BlueprintValue(v.get<std::string>());
      case FieldKind::Enum: {
        if (!v.is_string()) return wrong();
        auto s = v.get<std::string>();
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
        if (v.is_null()) return BlueprintValue(NodeRef{});
        if (!v.is_string()) return wrong();
        auto n = node(v);
        if (!n) return std::nullopt;
        return BlueprintValue(NodeRef{*n});
      }
      case FieldKind::ObjectList: {
        if (!v.is_array()) return wrong();
        std::vector<NodeRef> list;
        for (const auto& e : v) {
          if (e.is_null()) {
            list.push_back(NodeRef{});
            continue;
          }
          if (!e.is_string()) return wrong();
          auto n = node(e);
          if (!n) return std::nullopt;
          list.push_back(NodeRef{*n});
        }
        return BlueprintValue(std::move(list));
      }
      case FieldKind::IntList: {
        if (!v.is_array()) return wrong();
        std::vector<int32_t> list;
        for (const auto& e : v) {
          if (!e.is_number_integer()) return wrong();
          list.push_back(e.get<int32_t>());
        }
        return BlueprintValue(std::move(list));
      }
      case FieldKind::AnimatorController:
        if (!v.is_string() || v.get<std::string>().empty()) return wrong();
        return BlueprintValue(AnimatorController{v.get<std::string>()});
      case FieldKind::VehicleSettings:
        if (!v.is_string() || v.get<std::string>() != "VehicleSettings") {
          faults_.add(
              raw.origin.file, raw.origin.pointer,
              fmt::format(
                  "{}: field '{}' takes \"VehicleSettings\", the vehicle controller's settings",
                  owner.str(), f.name));
          return std::nullopt;
        }
        return BlueprintValue(VehicleSettingsRef{});
      default:
        break;
    }
    // A reference to a component or a script: a path, or {"path": …, "component": …}.
    if (v.is_null()) return std::nullopt;
    Json path = v;
    std::string named;
    if (v.is_object()) {
      if (!v.contains("path") || !v["path"].is_string()) return wrong();
      path = v["path"];
      if (v.contains("component") && v["component"].is_string())
        named = v["component"].get<std::string>();
    } else if (!v.is_string()) {
      return wrong();
    }
    auto n = node(path);
    if (!n) return std::nullopt;
    const ObjectBlueprint& target = bp_.objects[static_cast<size_t>(*n)];
    const RawNode& rawTarget = *nodes_[static_cast<size_t>(*n)];
    if (auto ck = kindOfField(f.kind)) {
      if (rawTarget.components.count(std::string(widgetName(*ck))) == 0) {
        faults_.add(raw.origin.file, raw.origin.pointer,
                    fmt::format("{}: field '{}': object '{}' has no {} component", owner.str(),
                                f.name, objectPath(*n), widgetName(*ck)));
        return std::nullopt;
      }
      return BlueprintValue(ComponentRef{*n, *ck});
    }
    // Scripts of the target node come from its raw list: it may not be compiled yet.
    std::string_view wanted = registry_.nameOf(f.scriptType);
    if (!named.empty() && named != wanted) {
      faults_.add(
          raw.origin.file, raw.origin.pointer,
          fmt::format("{}: field '{}' takes a {}, not a {}", owner.str(), f.name, wanted, named));
      return std::nullopt;
    }
    (void)target;
    for (size_t k = 0; k < rawTarget.scripts.size(); ++k) {
      const ScriptType* t = registry_.find(rawTarget.scripts[k].type);
      if (t != nullptr && t->cppType == f.scriptType)
        return BlueprintValue(ScriptNodeRef{*n, static_cast<int>(k)});
    }
    faults_.add(raw.origin.file, raw.origin.pointer,
                fmt::format("{}: field '{}': object '{}' has no {}", owner.str(), f.name,
                            objectPath(*n), wanted.empty() ? "script of the needed type" : wanted));
    return std::nullopt;
  }

  static std::string_view widgetName(ComponentKind k) {
    static constexpr std::string_view kNames[] = {"Text",     "Image",      "Button",  "Slider",
                                                  "Animator", "ClipPlayer", "Joystick"};
    return kNames[static_cast<int>(k)];
  }

  const Registry& registry_;
  Faults& faults_;
  Blueprint bp_;
  std::vector<const RawNode*> nodes_;
  std::vector<int> parents_;
  std::vector<std::vector<int>> children_;
  std::vector<int> roots_;
  std::unordered_map<int, int> byId_;
};

std::string Owner::str() const {
  return fmt::format("object '{}', {}", compiler->objectPathOf(node), type);
}

}  // namespace

Blueprint compileTree(const std::vector<std::unique_ptr<RawNode>>& roots, const Registry& registry,
                      Faults& faults) {
  Compiler c(registry, faults);
  return c.run(roots);
}
