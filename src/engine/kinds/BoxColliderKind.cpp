/*
 * Adds a size, with every side above 0 m, to the properties the collider shapes share.
 */
#include "engine/kinds/ColliderKinds.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& BoxColliderKind() {
  static const ComponentKind kind =
      colliderKind("BoxCollider", ColliderShape::Box)
          .vec3("size", &ColliderData::size, "m", {Range::Low::Above, 0.0f, std::nullopt, false})
          .build();
  return kind;
}
