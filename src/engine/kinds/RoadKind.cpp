/*
 * Describes the Road component: the model file of its pieces and the height they are squashed to.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/ModelPath.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& RoadKind() {
  static const ComponentKind kind =
      KindBuilder<RoadData>("Road", KindSystem::Render)
          .text("file", &RoadData::file)
          .positive("height", &RoadData::height, "m")
          .check([](KindContext& c) {
            // Same path rule as for a Model; only the kind and the example in the message differ.
            checkModelFile(c, "Road", c.get<RoadData>()->file, "models/road_straight.glb");
          })
          .build();
  return kind;
}
