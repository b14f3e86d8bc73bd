/*
 * Describes the Text component, whose only property is its text.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& TextKind() {
  static const ComponentKind kind =
      KindBuilder<TextData>("Text", KindSystem::Ui).text("text", &TextData::text).build();
  return kind;
}
