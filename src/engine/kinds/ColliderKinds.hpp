#pragma once

#include "engine/kinds/ComponentKind.hpp"
#include "platform/Physics.hpp"

// The three collider shapes share their data and these properties.
inline KindBuilder<ColliderData> colliderKind(std::string_view name, ColliderShape shape) {
  ColliderData initial;
  initial.shape = shape;
  KindBuilder<ColliderData> b(name, KindSystem::Physics, initial);
  b.vec3("center", &ColliderData::center, "m").flag("isTrigger", &ColliderData::isTrigger);
  return b;
}
