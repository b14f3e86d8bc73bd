#pragma once

#include "platform/SceneObject.hpp"

// A reference to a script on another object, set in the scene data. get() is null (after one
// log line) once that object is destroyed, so a stale reference is never followed.
template <class T>
class ScriptRef {
 public:
  ScriptRef() = default;
  ScriptRef(SceneObject object, T* script) : object_(object), script_(script) {}

  T* get() const { return script_ != nullptr && object_.check() ? script_ : nullptr; }
  SceneObject object() const { return object_; }
  bool isSet() const { return script_ != nullptr; }
  // The pointer without the liveness check, for copying the reference itself.
  T* peek() const { return script_; }

 private:
  SceneObject object_;
  T* script_ = nullptr;
};
