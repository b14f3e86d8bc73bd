/*
 * Describes the SphereCollider component: colliderKind starts the description for the sphere
 * shape, and only the radius is added here.
 */
#include "engine/kinds/ColliderKinds.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& SphereColliderKind() {
  static const ComponentKind kind = colliderKind("SphereCollider", ColliderShape::Sphere)
                                        .positive("radius", &ColliderData::radius, "m")
                                        .build();
  return kind;
}
