/*
 * Defines the Environment kind: a time stored as its index in the list ("dusk" is 1) and a fog
 * distance above 0 m.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& EnvironmentKind() {
  static const ComponentKind kind =
      KindBuilder<EnvironmentData>("Environment", KindSystem::Render)
          .choice("time", &EnvironmentData::time, {"day", "dusk", "night"})
          .positive("fogDistance", &EnvironmentData::fogDistance, "m")
          .build();
  return kind;
}
