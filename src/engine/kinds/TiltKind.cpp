/*
 * Describes the Tilt component: the angle for full tilt, above 0 and up to 90 degrees, and a link
 * to an object for the sensitivity.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& TiltKind() {
  static const ComponentKind kind = KindBuilder<TiltData>("Tilt", KindSystem::Input)
                                        .number("fullTilt", &TiltData::fullTilt, "degrees",
                                                {Range::Low::Above, 0.0f, 90.0f, false})
                                        .link("sensitivity", &TiltData::sensitivity)
                                        .build();
  return kind;
}
