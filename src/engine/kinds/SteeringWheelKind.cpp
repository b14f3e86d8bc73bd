/*
 * Describes the SteeringWheel component: a lock above 0 and up to 720 degrees, and a link to an
 * object for the sensitivity.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& SteeringWheelKind() {
  static const ComponentKind kind =
      KindBuilder<SteeringWheelData>("SteeringWheel", KindSystem::Input)
          .number("lock", &SteeringWheelData::lock, "degrees",
                  {Range::Low::Above, 0.0f, 720.0f, false})
          .link("sensitivity", &SteeringWheelData::sensitivity)
          .build();
  return kind;
}
