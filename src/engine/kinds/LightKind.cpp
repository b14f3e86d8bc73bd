/*
 * Describes the Light component for scene files: a colour, and an intensity that may be 0 but not
 * negative and has no upper limit.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& LightKind() {
  static const ComponentKind kind = KindBuilder<LightData>("Light", KindSystem::Render)
                                        .color("color", &LightData::color)
                                        .number("intensity", &LightData::intensity, {},
                                                {Range::Low::AtLeast, 0.0f, std::nullopt, false})
                                        .build();
  return kind;
}
