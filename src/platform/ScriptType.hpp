/*
 * Builds a table for a script class that lets code holding only a GameScript read and write its
 * fields, call its operations, and create or copy it. describeScript() fills in the factories and
 * event flags, then hands a TypeBuilder to the class's describe(), which appends one entry per
 * registered member. The entries' lambdas keep the member pointer and cast back to the class
 * without a check, so a table must be used only with scripts of the class it was built for. Values
 * cross that boundary as a FieldValue.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Animation.hpp"
#include "platform/Controls.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/Widgets.hpp"

// Reflection for script types: each type lists its public fields and operations once, in a
// static `describe(TypeBuilder<T>&)`, as member pointers. The same table fills scene fields,
// binds buttons, runs timed calls by name and words error messages.

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  // Carried in a FieldValue as int32_t, the same alternative as Int, so only the kind tells the
  // two apart.
  Enum,
  Vec3,
  Object,
  ObjectList,
  IntList,
  Text,
  Image,
  Button,
  Slider,
  Script,
  Animator,
  AnimatorController,
  ClipPlayer,
  Joystick,
  VehicleSettings,
};

std::string_view fieldKindName(FieldKind kind);

// A script reference with its type erased.
struct ScriptLink {
  SceneObject object;
  GameScript* script = nullptr;
};

using FieldValue =
    std::variant<int32_t, float, bool, std::string, Vec3, SceneObject, std::vector<SceneObject>,
                 std::vector<int32_t>, TextLabel, Image, Button, Slider, ScriptLink, Animator,
                 AnimatorController, ClipPlayer, Joystick, VehicleSettings>;

// What the scene data must give a field.
struct FieldRule {
  bool required = false;
  int minCount = 0;
  static FieldRule mustSet() { return {true, 0}; }
  // Marks the field required as well: atLeast(2) gives {true, 2}, while the default rule is
  // {false, 0}.
  static FieldRule atLeast(int n) { return {true, n}; }
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldRule rule;
  // Enum fields: value i is named enumNames[i].
  std::vector<std::string> enumNames;
  // Script fields: the script type the reference must point at, and its finder.
  std::type_index scriptType = typeid(void);
  std::function<GameScript*(SceneObject)> findScript;
  // Component fields: the data the target object must carry, and the handle made on it.
  const ComponentType* component = nullptr;
  // Empty, like the null component above, for a member type without a DataType.
  std::function<FieldValue(SceneObject)> handleOn;
  // The value must hold the alternative the field was registered with; otherwise std::get throws
  // std::bad_variant_access.
  std::function<void(GameScript&, const FieldValue&)> set;
  std::function<FieldValue(const GameScript&)> get;
};

struct OpInfo {
  std::string name;
  bool takesInt = false;
  // Takes an int in both forms so that one signature serves them; the argument is ignored when
  // takesInt is false.
  std::function<void(GameScript&, int)> call;
};

struct ScriptType {
  std::string name;
  std::type_index cppType = typeid(void);
  // Makes a default-constructed instance owned by the caller; scene values are put in afterwards
  // through the fields' set functions.
  std::function<std::unique_ptr<GameScript>()> make;
  // Null for a type that cannot be copied.
  std::function<std::unique_ptr<GameScript>(const GameScript&)> copy;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Which per-frame events the type handles; the frame loop skips the others.
  bool handlesFrame = true;
  bool handlesAfterFrame = true;

  // A linear search in registration order, so the first of two equal names wins; null when none
  // matches. The pointer leads into the vector and may dangle once another field is added.
  const FieldInfo* field(std::string_view n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OpInfo* op(std::string_view n) const {
    for (const auto& o : ops)
      if (o.name == n) return &o;
    return nullptr;
  }
};

// Chosen at compile time by exact type: int32_t gives Int, while a double stops the build at the
// static_assert. That condition depends on M so that it fires only when the last branch is picked.
// Enum and Script have no branch here because enumField() and the ScriptRef overload of field()
// set those kinds themselves.
template <class M>
constexpr FieldKind fieldKindOf() {
  if constexpr (std::is_same_v<M, int32_t>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<M, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<M, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<M, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<M, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, SceneObject>)
    return FieldKind::Object;
  else if constexpr (std::is_same_v<M, std::vector<SceneObject>>)
    return FieldKind::ObjectList;
  else if constexpr (std::is_same_v<M, std::vector<int32_t>>)
    return FieldKind::IntList;
  else if constexpr (std::is_same_v<M, TextLabel>)
    return FieldKind::Text;
  else if constexpr (std::is_same_v<M, Image>)
    return FieldKind::Image;
  else if constexpr (std::is_same_v<M, Button>)
    return FieldKind::Button;
  else if constexpr (std::is_same_v<M, Slider>)
    return FieldKind::Slider;
  else if constexpr (std::is_same_v<M, Animator>)
    return FieldKind::Animator;
  else if constexpr (std::is_same_v<M, AnimatorController>)
    return FieldKind::AnimatorController;
  else if constexpr (std::is_same_v<M, ClipPlayer>)
    return FieldKind::ClipPlayer;
  else if constexpr (std::is_same_v<M, Joystick>)
    return FieldKind::Joystick;
  else if constexpr (std::is_same_v<M, VehicleSettings>)
    return FieldKind::VehicleSettings;
  else
    static_assert(sizeof(M) == 0, "no scene field kind for this member type");
}

// Appends to a ScriptType it does not own. The methods return the builder so that describe() can
// chain its registrations.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ScriptType& type) : type_(type) {}

  template <class M>
  TypeBuilder& field(std::string name, M C::*member, FieldRule rule = {}) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = fieldKindOf<M>();
    f.rule = rule;
    // Captures only the member pointer, not an object, so one entry serves every instance of C.
    f.set = [member](GameScript& s, const FieldValue& v) {
      static_cast<C&>(s).*member = std::get<M>(v);
    };
    f.get = [member](const GameScript& s) -> FieldValue {
      return static_cast<const C&>(s).*member;
    };
    // Component handles expose DataType: a TextLabel member yields TextData, so its target object
    // must carry a Text component. A float or SceneObject member skips this block.
    if constexpr (requires { typename M::DataType; }) {
      f.component = &componentType<typename M::DataType>();
      f.handleOn = [](SceneObject o) -> FieldValue { return M(o); };
    }
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // More specialised than the overload above, so ScriptRef members land here and never reach
  // fieldKindOf().
  template <class T>
  TypeBuilder& field(std::string name, ScriptRef<T> C::*member, FieldRule rule = {}) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Script;
    f.rule = rule;
    f.scriptType = typeid(T);
    // T is known only here, so the search by type is wrapped in a function that callers can use
    // without knowing T.
    f.findScript = [](SceneObject o) -> GameScript* { return o.script<T>(); };
    f.set = [member](GameScript& s, const FieldValue& v) {
      const auto& link = std::get<ScriptLink>(v);
      // The cast gives null when the script is null or not a T, and the reference then reads as
      // unset.
      static_cast<C&>(s).*member = ScriptRef<T>(link.object, dynamic_cast<T*>(link.script));
    };
    f.get = [member](const GameScript& s) -> FieldValue {
      const ScriptRef<T>& ref = static_cast<const C&>(s).*member;
      // peek() rather than get(), so that reading a reference to a destroyed object neither logs
      // nor turns it into null.
      return ScriptLink{ref.object(), ref.peek()};
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // Enumerators must be numbered from 0 in the order of `names`, since the index is cast straight
  // to E: with three names, index 2 becomes the enumerator of value 2.
  template <class E>
  requires std::is_enum_v<E> TypeBuilder& enumField(std::string name, E C::*member,
                                                    std::vector<std::string> names,
                                                    FieldRule rule = {}) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Enum;
    f.rule = rule;
    f.enumNames = std::move(names);
    f.set = [member](GameScript& s, const FieldValue& v) {
      static_cast<C&>(s).*member = static_cast<E>(std::get<int32_t>(v));
    };
    f.get = [member](const GameScript& s) -> FieldValue {
      return static_cast<int32_t>(static_cast<const C&>(s).*member);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // For an operation without a parameter; the lambda drops the int it is given.
  TypeBuilder& op(std::string name, void (C::*fn)()) {
    type_.ops.push_back(
        {std::move(name), false, [fn](GameScript& s, int) { (static_cast<C&>(s).*fn)(); }});
    return *this;
  }

  TypeBuilder& op(std::string name, void (C::*fn)(int)) {
    type_.ops.push_back(
        {std::move(name), true, [fn](GameScript& s, int a) { (static_cast<C&>(s).*fn)(a); }});
    return *this;
  }

 private:
  ScriptType& type_;
};

// The type table of C, from its static describe() when it has one.
template <class C>
ScriptType describeScript(std::string name) {
  // The lambdas below and in TypeBuilder cast a GameScript down to C, which needs this
  // inheritance.
  static_assert(std::is_base_of_v<GameScript, C>);
  ScriptType t;
  t.name = std::move(name);
  t.cppType = typeid(C);
  t.make = [] { return std::make_unique<C>(); };
  // Tested at compile time because make_unique would not compile for a class without a copy
  // constructor; such a class leaves `copy` empty.
  if constexpr (std::is_copy_constructible_v<C>) {
    t.copy = [](const GameScript& s) { return std::make_unique<C>(static_cast<const C&>(s)); };
  }
  // A type that does not override an event still names GameScript's own member there.
  t.handlesFrame = !std::is_same_v<decltype(&C::OnFrame), void (GameScript::*)()>;
  // An override, even one inherited from a class in between, changes the member pointer's type and
  // so sets the flag.
  t.handlesAfterFrame = !std::is_same_v<decltype(&C::OnAfterFrame), void (GameScript::*)()>;
  // The builder writes straight into t. A class without a describe() that accepts its own builder
  // keeps empty field and operation lists.
  if constexpr (requires(TypeBuilder<C> & b) { C::describe(b); }) {
    TypeBuilder<C> b(t);
    C::describe(b);
  }
  return t;
}
