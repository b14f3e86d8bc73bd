#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ComponentType.hpp"
#include "platform/Math.hpp"

class GameScript;
class ObjectSpace;

// Identifies one object slot; a destroyed object's slot gets a new generation, so an old id
// never reaches the new occupant. Generation 0 means "no object".
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

// A reference to an object of the world. Copying it is free; using it after the object was
// destroyed logs one line naming the object and does nothing.
class SceneObject {
 public:
  SceneObject() = default;
  SceneObject(ObjectSpace* space, ObjectId id) : space_(space), id_(id) {}

  // Refers to an object at all (it may since have been destroyed).
  bool isSet() const { return space_ != nullptr && id_.generation != 0; }
  // Refers to an object that still exists (also during the frame it was destroyed in).
  bool alive() const;
  // alive(), logging one line naming the object when it is gone.
  bool check() const;
  ObjectId id() const { return id_; }
  ObjectSpace* space() const { return space_; }

  const std::string& name() const;
  const std::string& tag() const;
  // Path from the scene root, "HUD/Dialogs/Pause".
  std::string path() const;

  bool activeSelf() const;
  bool activeInHierarchy() const;
  void setActive(bool active) const;

  SceneObject parent() const;
  int childCount() const;
  SceneObject child(int index) const;
  // A direct child by name, or a descendant by slash-separated path.
  SceneObject find(std::string_view path) const;

  // World pose.
  Vec3 position() const;
  void setPosition(Vec3 p) const;
  Quat rotation() const;
  void setRotation(Quat r) const;
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees) const;
  // Pose relative to the parent.
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p) const;
  Quat localRotation() const;
  void setLocalRotation(Quat r) const;
  Vec3 localScale() const;
  void setLocalScale(Vec3 s) const;

  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;
  // Moves along the object's own axes.
  void translate(Vec3 delta) const;
  // Turns about the object's own axes by Euler degrees.
  void rotate(Vec3 degrees) const;

  // Removal takes effect at the end of the frame.
  void destroy() const;
  // Copies the object with its children, components and scripts as a new object of the scene.
  SceneObject copy(Vec3 position, Quat rotation) const;

  bool hasComponent(const ComponentType& type) const;
  int scriptCount() const;
  GameScript* scriptAt(int index) const;
  // The first script of type T on this object, or null.
  template <class T>
  T* script() const;

  friend bool operator==(const SceneObject& a, const SceneObject& b) {
    return a.space_ == b.space_ && a.id_ == b.id_;
  }

 private:
  ObjectSpace* space_ = nullptr;
  ObjectId id_;
};

// What the world offers to object handles. Every call checks the id and logs a stale one.
class ObjectSpace {
 public:
  virtual ~ObjectSpace() = default;

  virtual bool alive(ObjectId id) const = 0;
  // alive(), logging one line when the object is gone.
  virtual bool check(ObjectId id) const = 0;
  virtual const std::string& name(ObjectId id) const = 0;
  virtual const std::string& tag(ObjectId id) const = 0;
  virtual std::string path(ObjectId id) const = 0;
  virtual bool activeSelf(ObjectId id) const = 0;
  virtual bool activeInHierarchy(ObjectId id) const = 0;
  virtual void setActive(ObjectId id, bool active) = 0;
  virtual ObjectId parent(ObjectId id) const = 0;
  virtual int childCount(ObjectId id) const = 0;
  virtual ObjectId child(ObjectId id, int index) const = 0;
  virtual ObjectId find(ObjectId id, std::string_view path) const = 0;
  virtual Pose worldPose(ObjectId id) const = 0;
  virtual void setWorldPose(ObjectId id, Pose pose) = 0;
  virtual Pose localPose(ObjectId id) const = 0;
  virtual void setLocalPose(ObjectId id, Pose pose) = 0;
  virtual Vec3 localScale(ObjectId id) const = 0;
  virtual void setLocalScale(ObjectId id, Vec3 scale) = 0;
  virtual void destroy(ObjectId id) = 0;
  virtual ObjectId copy(ObjectId id, Pose pose) = 0;
  virtual void* component(ObjectId id, const ComponentType& type) const = 0;
  virtual int scriptCount(ObjectId id) const = 0;
  virtual GameScript* scriptAt(ObjectId id, int index) const = 0;
  // Logs that a handle of the given kind was used with no component behind it.
  virtual void reportMissing(ObjectId id, const ComponentType& type) const = 0;
  // A handle changed a component setting that a system mirrors and looks at only when told
  // (a collider's trigger flag, a body's type).
  virtual void noteEdit(ObjectId id) = 0;
};

template <class T>
T* SceneObject::script() const {
  int n = scriptCount();
  for (int i = 0; i < n; ++i) {
    if (auto* s = dynamic_cast<T*>(scriptAt(i))) return s;
  }
  return nullptr;
}
