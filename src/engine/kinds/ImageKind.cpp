/*
 * Defines the Image kind; fillAmount is clamped, so 1.4 becomes 1 quietly, and an unset colour
 * reads back as an empty value.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& ImageKind() {
  static const ComponentKind kind =
      KindBuilder<ImageData>("Image", KindSystem::Ui)
          .number("fillAmount", &ImageData::fillAmount, {}, {Range::Low::AtLeast, 0.0f, 1.0f, true})
          .color("color", &ImageData::color)
          .text("label", &ImageData::label)
          .build();
  return kind;
}
