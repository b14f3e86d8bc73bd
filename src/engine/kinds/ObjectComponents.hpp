#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComponentType.hpp"
#include "platform/ScriptType.hpp"

// A bound action of a button or a scene event: `Script.Operation` on a target object, with an
// optional integer, or switching the target script on or off.
struct ClickBinding {
  // Call, Enable and Disable act on a script; Activate, Deactivate and Destroy on the
  // target's object (its script is null).
  enum class Action : uint8_t { Call, Enable, Disable, Activate, Deactivate, Destroy };
  ScriptLink target;
  const OpInfo* op = nullptr;  // Call only
  int arg = 0;
  Action action = Action::Call;
};

// The binding as a scene file would say it: "HUD/Counter.Add(2)", "enable HUD/Timer",
// "activate HUD/Hints"; a target that is gone reads "(destroyed)".
std::string describeBinding(const ClickBinding& b);

// The components an object carries besides its scripts: at most one of each data type, kept
// in declaration order. Copying an object's components copies their data.
class ObjectComponents {
 public:
  ObjectComponents() = default;
  ObjectComponents(const ObjectComponents& other);
  ObjectComponents& operator=(const ObjectComponents& other);
  ObjectComponents(ObjectComponents&& other) noexcept;
  ObjectComponents& operator=(ObjectComponents&& other) noexcept;
  ~ObjectComponents();

  void* find(const ComponentType& type) const;
  // Adopts `data` (made for `type`), replacing what was there.
  void put(const ComponentType& type, void* data);
  void remove(const ComponentType& type);

  template <class Data>
  Data* get() const {
    return static_cast<Data*>(find(componentType<Data>()));
  }
  template <class Data>
  bool has() const {
    return find(componentType<Data>()) != nullptr;
  }
  template <class Data>
  Data& set(Data data) {
    auto* d = new Data(std::move(data));
    put(componentType<Data>(), d);
    return *d;
  }

  struct Entry {
    const ComponentType* type;
    void* data;
  };
  const std::vector<Entry>& entries() const { return entries_; }

  std::vector<ClickBinding> onClick;

 private:
  void clear();
  std::vector<Entry> entries_;
};
