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
            const RoadData& d = *c.get<RoadData>();
            if (!modelPathInsideContent(d.file))
              c.fault("Road", "file",
                      "'file' must name a .glb file inside the content folder, like "
                      "\"models/road_straight.glb\", not \"" +
                          d.file + "\"");
          })
          .build();
  return kind;
}
