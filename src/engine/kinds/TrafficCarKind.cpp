/*
 * Describes the TrafficCar component and ties it to the rest of the object. The check looks at the
 * lane; the object rules demand a collider and give the car its kinematic body.
 */
#include <fmt/format.h>

#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "platform/Physics.hpp"

const ComponentKind& TrafficCarKind() {
  static const ComponentKind kind =
      KindBuilder<TrafficCarData>("TrafficCar", KindSystem::Physics)
          .link("lane", &TrafficCarData::lane, "'lane' must name the lane object")
          .positive("speed", &TrafficCarData::speed, "m/s")
          .positive("stopDistance", &TrafficCarData::stopDistance, "m")
          .flag("loop", &TrafficCarData::loop)
          .check([](KindContext& c) {
            // Negative without a linked node, so only a lane that was found has its children
            // counted: one child is a fault, two pass.
            int n = c.linked("lane");
            if (n >= 0 && c.childCount(n) < 2)
              c.fault("TrafficCar", "lane",
                      fmt::format("lane '{}' needs at least two waypoints (its children)",
                                  c.pathOf(n)));
          })
          .objectRules([](KindContext& c) {
            ObjectComponents& oc = c.components();
            if (!oc.has<ColliderData>())
              c.fault("TrafficCar", {}, "a traffic car needs a collider");
            if (const BodyData* b = oc.get<BodyData>(); b && b->type != BodyType::Kinematic)
              c.fault("Body", {},
                      "a traffic car's body is kinematic; drop 'type' or write \"kinematic\"");
            // Comes after the type test, which would otherwise see only this body. It also frees
            // any BodyData that was there, so b must not be used from here on.
            oc.set(BodyData{BodyType::Kinematic, 1.0f});
          })
          .build();
  return kind;
}
