/*
 * Adds a radius and a height, both above 0 m, to the shared collider properties and ties the two
 * together.
 */
#include "engine/kinds/ColliderKinds.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& CapsuleColliderKind() {
  static const ComponentKind kind =
      colliderKind("CapsuleCollider", ColliderShape::Capsule)
          .positive("radius", &ColliderData::radius, "m")
          .positive("height", &ColliderData::height, "m")
          .check([](KindContext& c) {
            const ColliderData& d = *c.get<ColliderData>();
            // The height includes both round ends: radius 0.5 needs at least 1.0.
            if (d.height < 2.0f * d.radius)
              c.fault("CapsuleCollider", "height", "'height' must be at least twice 'radius'");
          })
          .build();
  return kind;
}
