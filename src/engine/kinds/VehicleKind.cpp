/*
 * Describes the Vehicle component and checks the object around it. The object rules want a
 * collider and at least four wheels among the children, and they build the dynamic body from the
 * vehicle's own mass, so a scene file need not write a Body.
 */
#include <fmt/format.h>

#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "platform/Physics.hpp"

const ComponentKind& VehicleKind() {
  static const ComponentKind kind =
      KindBuilder<VehicleData>("Vehicle", KindSystem::Physics)
          .positive("mass", &VehicleData::mass, "kg")
          .positive("engineForce", &VehicleData::engineForce, "N")
          .positive("brakeForce", &VehicleData::brakeForce, "N")
          .positive("steeringAngle", &VehicleData::steeringAngle, "degrees")
          .positive("maxSpeed", &VehicleData::maxSpeed, "m/s")
          .positive("suspensionStiffness", &VehicleData::suspensionStiffness)
          .positive("frictionSlip", &VehicleData::frictionSlip)
          .flag("enabled", &VehicleData::enabled)
          .link("controls", &VehicleData::controls)
          .objectRules([](KindContext& c) {
            ObjectComponents& oc = c.components();
            if (!oc.has<ColliderData>())
              c.fault("Vehicle", {}, "a vehicle needs a collider for its chassis");
            if (const BodyData* b = oc.get<BodyData>()) {
              if (b->type != BodyType::Dynamic)
                c.fault("Body", {},
                        "a vehicle's body is dynamic; drop 'type' or write \"dynamic\"");
              // Asks what the scene file wrote, not what BodyData holds, since the stored mass
              // cannot tell a written value from a default.
              if (c.wroteOn("Body", "mass"))
                c.fault("Body", {}, "a vehicle's mass is Vehicle 'mass'; remove it here");
            }
            // Replaces any Body, so the tests on b must come first: put frees the data b points
            // to. A vehicle of mass 1200 gets a dynamic body of 1200.
            oc.set(BodyData{BodyType::Dynamic, oc.get<VehicleData>()->mass});
            // Wheels are counted on child objects: three give a fault that ends in "has 3", while
            // more than four are accepted.
            int wheels = c.childrenDeclaring("Wheel");
            if (wheels < 4)
              c.fault(
                  "Vehicle", {},
                  fmt::format("a vehicle needs at least four child objects with a Wheel, has {}",
                              wheels));
          })
          .build();
  return kind;
}
