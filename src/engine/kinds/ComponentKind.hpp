#pragma once

// What the engine knows of one kind of component a scene file may declare: its name, the typed
// data it becomes, the schema of its properties (types, defaults, ranges and units), the rules
// it checks against the rest of its object, and the system that gives it effect. One table
// per kind, listed once in Kinds.cpp; nothing else names the kinds.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/kinds/ObjectComponents.hpp"
#include "platform/Animation.hpp"

using Color = std::array<float, 4>;
using BoolMap = std::map<std::string, bool, std::less<>>;
using ClipMap = std::map<std::string, Clip, std::less<>>;

enum class PropType : uint8_t {
  Number,
  Bool,
  String,
  Enum,   // one of `names`, given as a string, set as its index
  Vec3,   // [x, y, z]
  Color,  // [r, g, b] or [r, g, b, a]
  Link,   // a path to another object of the scene
  Links,  // a list of paths to other objects of the scene
  Integer,
  BoolMap,
  Clips,
  Clicks,    // button bindings: read into the object's click list, not into the data
  Bindings,  // bound actions like a button's, kept in the data
};

// A property's value on its way between a scene file and typed data. Bindings are read out
// as one line each ("HUD/Counter.Add(2)", "enable HUD/Timer").
using PropValue =
    std::variant<std::monostate, float, bool, std::string, int, Vec3, Color, SceneObject,
                 std::vector<SceneObject>, std::vector<std::string>, BoolMap, ClipMap>;

// Which values a number (or every side of a vector) may take.
struct Range {
  enum class Low : uint8_t { None, Above, AtLeast } low = Low::None;
  float min = 0.0f;
  std::optional<float> max;
  // Out-of-range values are brought into range without a word instead of refused.
  bool clamp = false;
};

struct Property {
  Property(std::string_view n, PropType t) : name(n), type(t) {}

  std::string_view name;
  PropType type = PropType::Number;
  std::string_view unit;  // "m", "kg", "degrees", …; empty for plain numbers
  Range range;
  std::vector<std::string_view> names;  // Enum
  // Written when the property is missing; empty when it may be left out.
  std::string_view required;
  std::function<void(void* data, const PropValue&)> set;
  std::function<PropValue(const void* data)> get;
  // Link: the object slot it fills.
  std::function<SceneObject*(void* data)> object;
  // Links: the list it fills, an entry per path.
  std::function<std::vector<SceneObject>*(void* data)> objects;
  // Bindings: the list it fills.
  std::function<std::vector<ClickBinding>*(void* data)> bindings;
};

// What a kind's rules see of the object being compiled.
class KindContext {
 public:
  virtual ~KindContext() = default;
  virtual ObjectComponents& components() = 0;
  // The object declares a component of that kind.
  virtual bool declares(std::string_view kind) const = 0;
  // The object's component of that kind wrote the property itself.
  virtual bool wroteOn(std::string_view kind, std::string_view property) const = 0;
  // The object a Link property resolved to, or -1.
  virtual int linked(std::string_view property) const = 0;
  virtual bool nodeDeclares(int node, std::string_view kind) const = 0;
  virtual int childCount(int node) const = 0;
  // Children of this object that declare the kind.
  virtual int childrenDeclaring(std::string_view kind) const = 0;
  virtual bool parentDeclares(std::string_view kind) const = 0;
  virtual std::string pathOf(int node) const = 0;
  // A fault on this object: at `property` of its component of `kind` (empty: the component).
  virtual void fault(std::string_view kind, std::string_view property, std::string sentence) = 0;

  template <class Data>
  Data* get() {
    return components().get<Data>();
  }
};

// Runtime: the world itself gives it effect (scene events, the guide arrow).
enum class KindSystem : uint8_t { Ui, Animation, Input, Physics, Render, Audio, Runtime };

struct ComponentKind {
  std::string_view name;
  const ComponentType* type = nullptr;
  KindSystem system = KindSystem::Ui;
  // The data a declaration starts from, before its properties.
  std::function<void*()> make;
  std::vector<Property> properties;
  // Rules within the component, once its properties are set.
  std::function<void(KindContext&)> check;
  // Rules between this component and the rest of its object, once all are compiled; run in
  // the order of the kind list.
  std::function<void(KindContext&)> objectRules;

  const Property* property(std::string_view n) const {
    for (const Property& p : properties)
      if (p.name == n) return &p;
    return nullptr;
  }
};

// Builds a kind's table from member pointers of its data type.
template <class Data>
class KindBuilder {
 public:
  KindBuilder(std::string_view name, KindSystem system, Data initial = {}) {
    kind_.name = name;
    kind_.type = &componentType<Data>();
    kind_.system = system;
    kind_.make = [initial] { return static_cast<void*>(new Data(initial)); };
  }

  KindBuilder& number(std::string_view name, float Data::*m, std::string_view unit = {},
                      Range range = {}) {
    return add(name, PropType::Number, m).unitAndRange(unit, range);
  }
  // A number above 0.
  KindBuilder& positive(std::string_view name, float Data::*m, std::string_view unit = {}) {
    return number(name, m, unit, Range{Range::Low::Above, 0.0f, std::nullopt, false});
  }
  KindBuilder& integer(std::string_view name, int Data::*m, Range range = {}) {
    return add(name, PropType::Integer, m).unitAndRange({}, range);
  }
  KindBuilder& flag(std::string_view name, bool Data::*m) { return add(name, PropType::Bool, m); }
  KindBuilder& text(std::string_view name, std::string Data::*m) {
    return add(name, PropType::String, m);
  }
  KindBuilder& vec3(std::string_view name, Vec3 Data::*m, std::string_view unit = {},
                    Range range = {}) {
    return add(name, PropType::Vec3, m).unitAndRange(unit, range);
  }
  KindBuilder& color(std::string_view name, std::optional<Color> Data::*m) {
    Property p{name, PropType::Color};
    p.set = [m](void* d, const PropValue& v) { static_cast<Data*>(d)->*m = std::get<Color>(v); };
    p.get = [m](const void* d) -> PropValue {
      const auto& c = static_cast<const Data*>(d)->*m;
      return c ? PropValue(*c) : PropValue();
    };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  template <class E>
  KindBuilder& choice(std::string_view name, E Data::*m, std::vector<std::string_view> names) {
    Property p{name, PropType::Enum};
    p.names = std::move(names);
    p.set = [m](void* d, const PropValue& v) {
      static_cast<Data*>(d)->*m = static_cast<E>(std::get<int>(v));
    };
    p.get = [m](const void* d) -> PropValue {
      return static_cast<int>(static_cast<const Data*>(d)->*m);
    };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  KindBuilder& link(std::string_view name, SceneObject Data::*m, std::string_view required = {}) {
    Property p{name, PropType::Link};
    p.required = required;
    p.set = [m](void* d, const PropValue& v) {
      static_cast<Data*>(d)->*m = std::get<SceneObject>(v);
    };
    p.get = [m](const void* d) -> PropValue { return static_cast<const Data*>(d)->*m; };
    p.object = [m](void* d) { return &(static_cast<Data*>(d)->*m); };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  KindBuilder& links(std::string_view name, std::vector<SceneObject> Data::*m,
                     std::string_view required = {}) {
    Property p{name, PropType::Links};
    p.required = required;
    p.get = [m](const void* d) -> PropValue { return static_cast<const Data*>(d)->*m; };
    p.objects = [m](void* d) { return &(static_cast<Data*>(d)->*m); };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  KindBuilder& bindings(std::string_view name, std::vector<ClickBinding> Data::*m) {
    Property p{name, PropType::Bindings};
    p.get = [m](const void* d) -> PropValue {
      std::vector<std::string> lines;
      for (const ClickBinding& b : static_cast<const Data*>(d)->*m)
        lines.push_back(describeBinding(b));
      return lines;
    };
    p.bindings = [m](void* d) { return &(static_cast<Data*>(d)->*m); };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  // Any other property: its own setter and getter.
  KindBuilder& custom(Property p) {
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  KindBuilder& check(std::function<void(KindContext&)> rules) {
    kind_.check = std::move(rules);
    return *this;
  }
  KindBuilder& objectRules(std::function<void(KindContext&)> rules) {
    kind_.objectRules = std::move(rules);
    return *this;
  }

  ComponentKind build() { return std::move(kind_); }

 private:
  template <class M>
  KindBuilder& add(std::string_view name, PropType type, M Data::*m) {
    Property p{name, type};
    p.set = [m](void* d, const PropValue& v) { static_cast<Data*>(d)->*m = std::get<M>(v); };
    p.get = [m](const void* d) -> PropValue { return static_cast<const Data*>(d)->*m; };
    kind_.properties.push_back(std::move(p));
    return *this;
  }
  KindBuilder& unitAndRange(std::string_view unit, Range range) {
    kind_.properties.back().unit = unit;
    kind_.properties.back().range = range;
    return *this;
  }

  ComponentKind kind_;
};
