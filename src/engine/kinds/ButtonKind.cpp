/*
 * Defines the Button kind, whose `onClick` carries no set or get: calling either throws
 * std::bad_function_call, so code that walks the properties must go by type.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& ButtonKind() {
  static const ComponentKind kind = KindBuilder<ButtonData>("Button", KindSystem::Ui)
                                        .flag("interactable", &ButtonData::interactable)
                                        .text("label", &ButtonData::label)
                                        .custom({"onClick", PropType::Clicks})
                                        .build();
  return kind;
}
