// Compiling raw nodes into a blueprint: engine components by their property tables, scripts
// by the registry, and every reference resolved to a node before anything is built.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/scene/SceneFileParts.hpp"

namespace {

enum class Prop { Number, Bool, String, Vec3, Color, Object, Path, Any };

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
    {"Vehicle",
     {{"mass", Prop::Number},
      {"engineForce", Prop::Number},
      {"brakeForce", Prop::Number},
      {"steeringAngle", Prop::Number},
      {"maxSpeed", Prop::Number},
      {"suspensionStiffness", Prop::Number},
      {"frictionSlip", Prop::Number},
      {"enabled", Prop::Bool},
      {"controls", Prop::Path}}},
    {"Wheel",
     {{"radius", Prop::Number},
      {"suspensionRest", Prop::Number},
      {"steer", Prop::Bool},
      {"drive", Prop::Bool}}},
    {"FollowCamera",
     {{"target", Prop::Path},
      {"distance", Prop::Number},
      {"height", Prop::Number},
      {"lookHeight", Prop::Number},
      {"smoothing", Prop::Number}}},
    {"Character",
     {{"joystick", Prop::Path},
      {"radius", Prop::Number},
      {"height", Prop::Number},
      {"speed", Prop::Number},
      {"turnSpeed", Prop::Number},
      {"stepHeight", Prop::Number}}},
    {"TrafficCar",
     {{"lane", Prop::Path},
      {"speed", Prop::Number},
      {"stopDistance", Prop::Number},
      {"loop", Prop::Bool}}},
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
    case Prop::Path:
      return v.is_string();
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
    case Prop::Path:
      return "an object path";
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

// One clip of a clip player: its playback state and keys of time (seconds, in order from 0)
// with a local position and a rotation as Euler degrees. A channel given by some keys and not
// by others would leave the object's pose undefined between them: every key or none.
std::optional<Clip> compileClip(const Json& v, const std::function<void(const std::string&)>& bad) {
  if (!v.is_object()) {
    bad(fmt::format("takes {{\"keys\": [...], \"speed\", \"normalizedTime\", \"playing\"}}, not {}",
                    describeJson(v)));
    return std::nullopt;
  }
  Clip clip;
  bool ok = true;
  auto number = [&](const char* prop, float& out) {
    if (!v.contains(prop)) return;
    if (v[prop].is_number()) {
      out = v[prop].get<float>();
    } else {
      bad(fmt::format("'{}' takes a number, not {}", prop, describeJson(v[prop])));
      ok = false;
    }
  };
  for (const auto& [prop, unused] : v.items()) {
    if (prop != "keys" && prop != "speed" && prop != "normalizedTime" && prop != "playing") {
      bad(fmt::format("unknown property '{}'", prop));
      ok = false;
    }
  }
  number("speed", clip.state.speed);
  number("normalizedTime", clip.state.normalizedTime);
  clip.state.normalizedTime = clamp01(clip.state.normalizedTime);
  if (v.contains("playing")) {
    if (v["playing"].is_boolean()) {
      clip.state.playing = v["playing"].get<bool>();
    } else {
      bad(fmt::format("'playing' takes true or false, not {}", describeJson(v["playing"])));
      ok = false;
    }
  }
  if (!v.contains("keys")) return ok ? std::optional<Clip>(std::move(clip)) : std::nullopt;
  const Json& keys = v["keys"];
  if (!keys.is_array()) {
    bad(fmt::format("'keys' takes a list of keys, not {}", describeJson(keys)));
    return std::nullopt;
  }
  size_t withPosition = 0;
  size_t withRotation = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const Json& key = keys[k];
    ClipKey ck;
    if (!key.is_object() || !key.contains("time") || !key["time"].is_number()) {
      bad(fmt::format("key {} needs a \"time\" in seconds", k));
      ok = false;
      continue;
    }
    ck.time = key["time"].get<float>();
    float previous = clip.keys.empty() ? 0.0f : clip.keys.back().time;
    if (!(ck.time >= previous)) {
      bad(fmt::format("key {}: times start at 0 or later and never go back ({} after {})", k,
                      ck.time, previous));
      ok = false;
    }
    for (const auto& [prop, unused] : key.items()) {
      if (prop != "time" && prop != "position" && prop != "rotation") {
        bad(fmt::format("key {}: unknown property '{}'", k, prop));
        ok = false;
      }
    }
    if (key.contains("position")) {
      if (readVec3(key["position"], ck.position)) {
        ++withPosition;
      } else {
        bad(fmt::format("key {}: 'position' takes [x, y, z]", k));
        ok = false;
      }
    }
    if (key.contains("rotation")) {
      Vec3 degrees;
      if (readVec3(key["rotation"], degrees)) {
        ck.rotation = fromEulerDegrees(degrees);
        ++withRotation;
      } else {
        bad(fmt::format("key {}: 'rotation' takes Euler degrees [x, y, z]", k));
        ok = false;
      }
    }
    clip.keys.push_back(ck);
  }
  for (auto [count, channel] :
       {std::pair{withPosition, "position"}, std::pair{withRotation, "rotation"}}) {
    if (count != 0 && count != clip.keys.size()) {
      bad(fmt::format("'{}' is given by {} of {} keys; give it in every key or in none", channel,
                      count, clip.keys.size()));
      ok = false;
    }
  }
  clip.movesPosition = withPosition != 0;
  clip.movesRotation = withRotation != 0;
  return ok ? std::optional<Clip>(std::move(clip)) : std::nullopt;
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
    checkPhysics(i);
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
      if (kind == "Rect") checkAnchor(c.properties, bad);
      if (!compilePhysics(i, kind, c)) oc.data.push_back({kind, c.properties});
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
        oc.image = ImageData{};
        oc.image->fillAmount = clamp01(p.contains("fillAmount") && p["fillAmount"].is_number()
                                           ? p["fillAmount"].get<float>()
                                           : 1.0f);
        if (p.contains("color") && propOk(Prop::Color, p["color"])) {
          const Json& c = p["color"];
          oc.image->color =
              std::array<float, 4>{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                   c.size() == 4 ? c[3].get<float>() : 1.0f};
        }
        break;
      case ComponentKind::Button:
        checked({{"interactable", Prop::Bool}, {"label", Prop::String}, {"onClick", Prop::Any}});
        oc.button =
            ButtonData{!p.contains("interactable") || !p["interactable"].is_boolean() ||
                           p["interactable"].get<bool>(),
                       p.contains("label") && p["label"].is_string() ? p["label"].get<std::string>()
                                                                     : std::string()};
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
          for (const auto& item : p["clips"].items()) {
            const std::string& name = item.key();
            if (auto clip = compileClip(item.value(), [&](const std::string& sentence) {
                  bad("clips", fmt::format("clip '{}': {}", name, sentence));
                }))
              d.clips[name] = std::move(*clip);
          }
        }
        oc.clipPlayer = std::move(d);
        break;
      }
      case ComponentKind::Joystick:
        checked({{"verticalSpeed", Prop::Number}});
        oc.joystick = JoystickData{0.0f, 0.0f, p.value("verticalSpeed", 1.0f)};
        break;
      // Not widget names: compiled by compilePhysics.
      case ComponentKind::Collider:
      case ComponentKind::Body:
      case ComponentKind::ParticleEmitter:
      case ComponentKind::Vehicle:
        break;
    }
  }

  // The edges and corners a widget's `Rect` can hold to.
  template <class Bad>
  static void checkAnchor(const Json& p, const Bad& bad) {
    static constexpr std::string_view kAnchors[] = {
        "stretch", "center",   "top",       "bottom",      "left",
        "right",   "top-left", "top-right", "bottom-left", "bottom-right"};
    if (!p.contains("anchor") || !p["anchor"].is_string()) return;
    std::string anchor = p["anchor"].get<std::string>();
    for (std::string_view a : kAnchors)
      if (a == anchor) return;
    bad("anchor",
        fmt::format("'anchor' takes one of {}, not '{}'", fmt::join(kAnchors, ", "), anchor));
  }

  // Physics kinds become typed data (properties already type-checked); false for the kinds
  // kept as declared.
  bool compilePhysics(size_t i, const std::string& kind, const RawComponent& c) {
    ObjectComponents& oc = bp_.objects[i].components;
    const Json& p = c.properties;
    auto bad = [&](const std::string& prop, const std::string& sentence) {
      Origin at = c.originOf(prop);
      faults_.add(
          at.file, at.pointer,
          fmt::format("object '{}', {}: {}", objectPath(static_cast<int>(i)), kind, sentence));
    };
    auto num = [&](const char* name, float fallback) {
      if (!p.contains(name) || !p[name].is_number()) return fallback;
      float v = p[name].get<float>();
      if (v <= 0.0f) {
        bad(name, fmt::format("'{}' must be above 0", name));
        return fallback;
      }
      return v;
    };
    auto flag = [&](const char* name, bool fallback) {
      return p.contains(name) && p[name].is_boolean() ? p[name].get<bool>() : fallback;
    };
    // The node a path property names, recorded for the build; -1 when absent or unresolved.
    auto linkTo = [&](const char* name, ComponentLink which) {
      if (!p.contains(name) || !p[name].is_string()) return -1;
      std::string path = p[name].get<std::string>();
      // An override written in the scene resolves from the scene, not from the prefab.
      int base = c.originOf(name).base;
      int n = resolve(path, base);
      if (n < 0) {
        bad(name, fmt::format("'{}': no object at '{}'; {}", name, path, pathHint(base)));
        return -1;
      }
      bp_.objects[i].links.push_back({which, n});
      return n;
    };
    auto collider = [&](ColliderData d) {
      if (oc.collider) {
        faults_.add(c.origin.file, c.origin.pointer,
                    fmt::format("object '{}': an object carries one collider; put {} on a "
                                "child object",
                                objectPath(static_cast<int>(i)), kind));
        return;
      }
      d.center = Vec3::zero();
      if (p.contains("center")) readVec3(p["center"], d.center);
      d.isTrigger = flag("isTrigger", false);
      oc.collider = d;
    };
    if (kind == "BoxCollider") {
      ColliderData d;
      d.shape = ColliderShape::Box;
      if (p.contains("size") && readVec3(p["size"], d.size) &&
          (d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f)) {
        bad("size", "every side of 'size' must be above 0");
        d.size = Vec3::one();
      }
      collider(d);
    } else if (kind == "SphereCollider") {
      ColliderData d;
      d.shape = ColliderShape::Sphere;
      d.radius = num("radius", 0.5f);
      collider(d);
    } else if (kind == "CapsuleCollider") {
      ColliderData d;
      d.shape = ColliderShape::Capsule;
      d.radius = num("radius", 0.5f);
      d.height = num("height", 2.0f);
      if (d.height < 2.0f * d.radius) bad("height", "'height' must be at least twice 'radius'");
      collider(d);
    } else if (kind == "Body") {
      BodyData d;
      std::string type = p.value("type", std::string("static"));
      if (type == "dynamic") {
        d.type = BodyType::Dynamic;
      } else if (type == "kinematic") {
        d.type = BodyType::Kinematic;
      } else if (type != "static") {
        bad("type", fmt::format("'type' is static, dynamic or kinematic, not '{}'", type));
      }
      d.mass = num("mass", 1.0f);
      oc.body = d;
    } else if (kind == "ParticleEmitter") {
      ParticleEmitterData d;
      d.rate = num("rate", d.rate);
      d.speed = num("speed", d.speed);
      d.lifetime = num("lifetime", d.lifetime);
      if (p.contains("spread") && p["spread"].is_number()) d.spread = p["spread"].get<float>();
      if (d.spread < 0.0f || d.spread > 180.0f) {
        bad("spread", "'spread' is in degrees, 0 to 180");
        d.spread = 0.0f;
      }
      if (p.contains("gravity") && p["gravity"].is_number()) d.gravity = p["gravity"].get<float>();
      d.emitting = flag("emitting", true);
      oc.emitter = d;
    } else if (kind == "Vehicle") {
      VehicleData d;
      d.mass = num("mass", d.mass);
      d.engineForce = num("engineForce", d.engineForce);
      d.brakeForce = num("brakeForce", d.brakeForce);
      d.steeringAngle = num("steeringAngle", d.steeringAngle);
      d.maxSpeed = num("maxSpeed", d.maxSpeed);
      d.suspensionStiffness = num("suspensionStiffness", d.suspensionStiffness);
      d.frictionSlip = num("frictionSlip", d.frictionSlip);
      d.enabled = flag("enabled", true);
      linkTo("controls", ComponentLink::VehicleControls);
      oc.vehicle = d;
    } else if (kind == "Wheel") {
      WheelData d;
      d.radius = num("radius", d.radius);
      d.suspensionRest = num("suspensionRest", d.suspensionRest);
      d.steer = flag("steer", false);
      d.drive = flag("drive", false);
      oc.wheel = d;
    } else if (kind == "FollowCamera") {
      FollowCameraData d;
      d.distance = num("distance", d.distance);
      d.height = num("height", d.height);
      d.lookHeight = num("lookHeight", d.lookHeight);
      if (p.contains("smoothing") && p["smoothing"].is_number())
        d.smoothing = std::max(0.0f, p["smoothing"].get<float>());
      if (!p.contains("target")) bad("target", "'target' must name the object to follow");
      linkTo("target", ComponentLink::FollowTarget);
      oc.followCamera = d;
    } else if (kind == "Character") {
      CharacterData d;
      d.radius = num("radius", d.radius);
      d.height = num("height", d.height);
      d.speed = num("speed", d.speed);
      d.turnSpeed = num("turnSpeed", d.turnSpeed);
      d.stepHeight = num("stepHeight", d.stepHeight);
      if (d.height < 2.0f * d.radius) bad("height", "'height' must be at least twice 'radius'");
      int n = linkTo("joystick", ComponentLink::CharacterJoystick);
      if (n >= 0 && nodes_[static_cast<size_t>(n)]->components.count("Joystick") == 0)
        bad("joystick",
            fmt::format("'joystick': object '{}' has no Joystick component", objectPath(n)));
      oc.character = d;
    } else if (kind == "TrafficCar") {
      TrafficCarData d;
      d.speed = num("speed", d.speed);
      d.stopDistance = num("stopDistance", d.stopDistance);
      d.loop = flag("loop", true);
      if (!p.contains("lane")) bad("lane", "'lane' must name the lane object");
      int n = linkTo("lane", ComponentLink::TrafficLane);
      if (n >= 0 && children_[static_cast<size_t>(n)].size() < 2)
        bad("lane",
            fmt::format("lane '{}' needs at least two waypoints (its children)", objectPath(n)));
      oc.trafficCar = d;
    } else {
      return false;
    }
    return true;
  }

  // Rules between an object's physics components, once all of them are compiled.
  void checkPhysics(size_t i) {
    const RawNode& n = *nodes_[i];
    ObjectComponents& oc = bp_.objects[i].components;
    auto fault = [&](const char* kind, const std::string& sentence) {
      const Origin& at = n.components.at(kind).origin;
      faults_.add(
          at.file, at.pointer,
          fmt::format("object '{}', {}: {}", objectPath(static_cast<int>(i)), kind, sentence));
    };
    if (oc.character && (oc.collider || oc.body || oc.vehicle || oc.trafficCar))
      fault("Character",
            "a character is its own capsule; remove the collider, Body, Vehicle or TrafficCar");
    if (oc.vehicle) {
      if (!oc.collider) fault("Vehicle", "a vehicle needs a collider for its chassis");
      if (oc.body && oc.body->type != BodyType::Dynamic)
        fault("Body", "a vehicle's body is dynamic; drop 'type' or write \"dynamic\"");
      if (oc.body && n.components.at("Body").properties.contains("mass"))
        fault("Body", "a vehicle's mass is Vehicle 'mass'; remove it here");
      oc.body = BodyData{BodyType::Dynamic, oc.vehicle->mass};
      int wheels = 0;
      for (int k : children_[i])
        wheels += nodes_[static_cast<size_t>(k)]->components.count("Wheel") != 0 ? 1 : 0;
      if (wheels < 4)
        fault("Vehicle",
              fmt::format("a vehicle needs at least four child objects with a Wheel, has {}",
                          wheels));
    }
    if (oc.trafficCar) {
      if (!oc.collider) fault("TrafficCar", "a traffic car needs a collider");
      if (oc.body && oc.body->type != BodyType::Kinematic)
        fault("Body", "a traffic car's body is kinematic; drop 'type' or write \"kinematic\"");
      oc.body = BodyData{BodyType::Kinematic, 1.0f};
    }
    if (oc.body && !oc.collider && !oc.vehicle && !oc.trafficCar)
      fault("Body", "a body needs a collider on the same object");
    if (oc.wheel) {
      int parent = parents_[i];
      if (parent < 0 || nodes_[static_cast<size_t>(parent)]->components.count("Vehicle") == 0)
        fault("Wheel", "a wheel belongs directly under an object with a Vehicle");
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
    static constexpr std::string_view kNames[] = {
        "Text",     "Image",    "Button", "Slider",          "Animator", "ClipPlayer",
        "Joystick", "Collider", "Body",   "ParticleEmitter", "Vehicle"};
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
