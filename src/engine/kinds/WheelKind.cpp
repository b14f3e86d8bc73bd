/*
 * Describes the Wheel component: its radius, suspension length at rest, and whether it steers or
 * drives.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/PhysicsData.hpp"

const ComponentKind& WheelKind() {
  static const ComponentKind kind =
      KindBuilder<WheelData>("Wheel", KindSystem::Physics)
          .positive("radius", &WheelData::radius, "m")
          .positive("suspensionRest", &WheelData::suspensionRest, "m")
          .flag("steer", &WheelData::steer)
          .flag("drive", &WheelData::drive)
          .objectRules([](KindContext& c) {
            // Looks at the direct parent only, matching the Vehicle rule that counts wheels among
            // its children; a wheel nested deeper is a fault.
            if (!c.parentDeclares("Vehicle"))
              c.fault("Wheel", {}, "a wheel belongs directly under an object with a Vehicle");
          })
          .build();
  return kind;
}
