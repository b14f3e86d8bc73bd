/*
 * Describes the Slider component, whose single value runs from 0 to 1.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& SliderKind() {
  static const ComponentKind kind =
      KindBuilder<SliderData>("Slider", KindSystem::Ui)
          .number("value", &SliderData::value, {}, {Range::Low::AtLeast, 0.0f, 1.0f, true})
          .build();
  return kind;
}
