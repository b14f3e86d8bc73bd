/*
 * Defines the Body kind: a mass above 0 kg and a type stored as its index in the list, so
 * "dynamic" is 1.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "platform/Physics.hpp"

const ComponentKind& BodyKind() {
  // The rule looks for collider data, so a collider of any shape satisfies it.
  static const ComponentKind kind =
      KindBuilder<BodyData>("Body", KindSystem::Physics)
          .choice("type", &BodyData::type, {"static", "dynamic", "kinematic"})
          .positive("mass", &BodyData::mass, "kg")
          .objectRules([](KindContext& c) {
            // A vehicle or a traffic car makes its own body.
            if (!c.components().has<ColliderData>() && !c.declares("Vehicle") &&
                !c.declares("TrafficCar"))
              c.fault("Body", {}, "a body needs a collider on the same object");
          })
          .build();
  return kind;
}
