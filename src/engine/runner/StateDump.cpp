/*
 * Converts live objects to JSON. objectState walks an object's components and scripts, and two
 * visitors turn each property or field value into JSON according to its held type. References are
 * written as object paths, so the output carries no ids or addresses. nlohmann::json keeps object
 * keys sorted, so the order in which properties or clips are visited does not show.
 */
#include "engine/runner/StateDump.hpp"

#include "engine/kinds/Kinds.hpp"

namespace {

using nlohmann::json;

json vec3(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// Objects by path; a destroyed one as null.
json object(SceneObject o) {
  return o.alive() ? json(o.path()) : json(nullptr);
}

// The branches are chosen at compile time for each type the variant can hold. A type that reaches
// the last branch must convert to JSON by itself; otherwise it needs its own branch.
json propertyState(const Property& p, const PropValue& v) {
  return std::visit(
      [&](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, Vec3>) {
          return vec3(x);
        } else if constexpr (std::is_same_v<T, SceneObject>) {
          return object(x);
        } else if constexpr (std::is_same_v<T, std::vector<SceneObject>>) {
          json list = json::array();
          for (const SceneObject& o : x)
            list.push_back(object(o));
          return list;
        } else if constexpr (std::is_same_v<T, int>) {
          return p.type == PropType::Enum ? json(p.names[static_cast<size_t>(x)]) : json(x);
        } else if constexpr (std::is_same_v<T, ClipMap>) {
          json clips = json::object();
          for (const auto& [name, c] : x)
            clips[name] = {{"playing", c.state.playing},
                           {"speed", c.state.speed},
                           {"normalizedTime", c.state.normalizedTime}};
          return clips;
        } else {
          return x;
        }
      },
      v);
}

json fieldState(const FieldInfo& f, const FieldValue& v) {
  return std::visit(
      [&](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Vec3>) {
          return vec3(x);
        } else if constexpr (std::is_same_v<T, SceneObject>) {
          return object(x);
        } else if constexpr (std::is_same_v<T, std::vector<SceneObject>>) {
          json list = json::array();
          for (const SceneObject& o : x)
            list.push_back(object(o));
          return list;
        } else if constexpr (std::is_same_v<T, ScriptLink>) {
          return object(x.object);
        } else if constexpr (std::is_same_v<T, AnimatorController>) {
          return x.name;
        } else if constexpr (std::is_same_v<T, VehicleSettings>) {
          // A fixed marker: the settings' values are reported by vehicleSettingsState instead of
          // at each field that refers to them.
          return "VehicleSettings";
        } else if constexpr (requires { typename T::DataType; }) {
          // Matches component handles by their nested DataType and writes the path of the object
          // they belong to.
          return object(x.object());
        } else if constexpr (std::is_same_v<T, int32_t>) {
          // A value outside the named range is written as a plain number: with three names, 1
          // gives the second name, while 5 and -1 stay as they are.
          return f.kind == FieldKind::Enum && x >= 0 && x < static_cast<int>(f.enumNames.size())
                     ? json(f.enumNames[static_cast<size_t>(x)])
                     : json(x);
        } else {
          return x;
        }
      },
      v);
}

}  // namespace

// The object must still exist in the world, because its component list is used straight away.
json objectState(World& world, SceneObject o) {
  json s = {{"position", vec3(o.position())}, {"eulerAngles", vec3(o.eulerAngles())}};
  json components = json::object();
  for (const ObjectComponents::Entry& e : world.componentsOf(o.id())->entries()) {
    const ComponentKind* k = kindOf(*e.type);
    // Component types without a registered kind have no property list to read and are left out.
    if (k == nullptr) continue;
    json c = json::object();
    // Properties without a getter are skipped; a component with no readable ones still appears, as
    // an empty object.
    for (const Property& p : k->properties)
      if (p.get) c[std::string(p.name)] = propertyState(p, p.get(e.data));
    components[std::string(e.type->name)] = std::move(c);
  }
  // The key is written only when there is something in it, so readers must take a missing
  // "components" or "scripts" as none.
  if (!components.empty()) s["components"] = std::move(components);
  // An array keeps the scripts in slot order and lets two of the same type both appear.
  json scripts = json::array();
  for (int i = 0; i < o.scriptCount(); ++i) {
    const GameScript* script = o.scriptAt(i);
    const ScriptType* t = script->type();
    json fields = json::object();
    for (const FieldInfo& f : t->fields)
      fields[f.name] = fieldState(f, f.get(*script));
    scripts.push_back({{"type", t->name}, {"enabled", script->enabled()}, {"fields", fields}});
  }
  if (!scripts.empty()) s["scripts"] = std::move(scripts);
  return s;
}

json vehicleSettingsState(World& world) {
  VehicleSettings v = world.vehicleSettings();
  return {{"useSteeringWheel", v.useSteeringWheel()}, {"useTilt", v.useTilt()}};
}
