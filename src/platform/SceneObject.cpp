/*
 * Forwards each operation on an object handle to the space that holds the object, passing the
 * handle's id. A handle without a space reads as neutral defaults and ignores changes. Pose
 * setters first call check(), then read the whole pose, change one part and write it back, so
 * position and rotation do not disturb each other. Directions and Euler angles are derived from
 * the world rotation on each call.
 */
#include "platform/SceneObject.hpp"

namespace {
// Static storage, so name() and tag() can return a reference to it that outlives the call.
const std::string kEmpty;
}

bool SceneObject::alive() const {
  return isSet() && space_->alive(id_);
}
bool SceneObject::check() const {
  return isSet() && space_->check(id_);
}

const std::string& SceneObject::name() const {
  return space_ ? space_->name(id_) : kEmpty;
}
const std::string& SceneObject::tag() const {
  return space_ ? space_->tag(id_) : kEmpty;
}
std::string SceneObject::path() const {
  return space_ ? space_->path(id_) : std::string();
}

bool SceneObject::activeSelf() const {
  return space_ && space_->activeSelf(id_);
}
bool SceneObject::activeInHierarchy() const {
  return space_ && space_->activeInHierarchy(id_);
}
void SceneObject::setActive(bool active) const {
  if (space_) space_->setActive(id_, active);
}

SceneObject SceneObject::parent() const {
  return space_ ? SceneObject(space_, space_->parent(id_)) : SceneObject();
}
int SceneObject::childCount() const {
  return space_ ? space_->childCount(id_) : 0;
}
SceneObject SceneObject::child(int index) const {
  return space_ ? SceneObject(space_, space_->child(id_, index)) : SceneObject();
}
SceneObject SceneObject::find(std::string_view path) const {
  return space_ ? SceneObject(space_, space_->find(id_, path)) : SceneObject();
}

Vec3 SceneObject::position() const {
  return space_ ? space_->worldPose(id_).position : Vec3{};
}
void SceneObject::setPosition(Vec3 p) const {
  // One check, so a stale handle logs once for the whole step.
  if (!check()) return;
  // World and local poses go through separate calls; read and write must use the same pair, or a
  // child's parent transform would be mixed in.
  Pose pose = space_->worldPose(id_);
  pose.position = p;
  space_->setWorldPose(id_, pose);
}
Quat SceneObject::rotation() const {
  return space_ ? space_->worldPose(id_).rotation : Quat{};
}
void SceneObject::setRotation(Quat r) const {
  if (!check()) return;
  Pose pose = space_->worldPose(id_);
  // Keeps the stored rotation at unit length; a near-zero quaternion becomes the identity.
  pose.rotation = normalize(r);
  space_->setWorldPose(id_, pose);
}
Vec3 SceneObject::eulerAngles() const {
  // Angles come back wrapped into [0, 360): a pitch set as -30 reads as about 330.
  return toEulerDegrees(rotation());
}
void SceneObject::setEulerAngles(Vec3 degrees) const {
  setRotation(fromEulerDegrees(degrees));
}

Vec3 SceneObject::localPosition() const {
  return space_ ? space_->localPose(id_).position : Vec3{};
}
void SceneObject::setLocalPosition(Vec3 p) const {
  if (!check()) return;
  Pose pose = space_->localPose(id_);
  pose.position = p;
  space_->setLocalPose(id_, pose);
}
Quat SceneObject::localRotation() const {
  return space_ ? space_->localPose(id_).rotation : Quat{};
}
void SceneObject::setLocalRotation(Quat r) const {
  if (!check()) return;
  Pose pose = space_->localPose(id_);
  pose.rotation = normalize(r);
  space_->setLocalPose(id_, pose);
}
Vec3 SceneObject::localScale() const {
  // One rather than zero, so an unset handle reads as unscaled.
  return space_ ? space_->localScale(id_) : Vec3::one();
}
void SceneObject::setLocalScale(Vec3 s) const {
  if (space_) space_->setLocalScale(id_, s);
}

Vec3 SceneObject::forward() const {
  return rotation() * Vec3::forward();
}
Vec3 SceneObject::up() const {
  return rotation() * Vec3::up();
}
Vec3 SceneObject::right() const {
  return rotation() * Vec3::right();
}

void SceneObject::translate(Vec3 delta) const {
  if (!check()) return;
  Pose pose = space_->worldPose(id_);
  // The delta is in the object's own axes: after a 90 degree yaw, (0, 0, 1) moves it along world
  // +X.
  pose.position += pose.rotation * delta;
  space_->setWorldPose(id_, pose);
}

void SceneObject::rotate(Vec3 degrees) const {
  if (!check()) return;
  Pose pose = space_->localPose(id_);
  // Multiplying on the right turns about the object's own axes; renormalising stops rounding error
  // building up over repeated turns.
  pose.rotation = normalize(pose.rotation * fromEulerDegrees(degrees));
  space_->setLocalPose(id_, pose);
}

void SceneObject::destroy() const {
  if (space_) space_->destroy(id_);
}

SceneObject SceneObject::copy(Vec3 position, Quat rotation) const {
  if (!space_) return {};
  return SceneObject(space_, space_->copy(id_, Pose{position, normalize(rotation)}));
}

bool SceneObject::hasComponent(const ComponentType& type) const {
  // Liveness is tested first, so a dead object reports no component without being looked up.
  return space_ && space_->alive(id_) && space_->component(id_, type) != nullptr;
}
int SceneObject::scriptCount() const {
  return space_ ? space_->scriptCount(id_) : 0;
}
GameScript* SceneObject::scriptAt(int index) const {
  return space_ ? space_->scriptAt(id_, index) : nullptr;
}
