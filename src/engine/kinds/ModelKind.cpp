
/*
 * Describes the Model component: which file to draw, how to fit it to the object, a tint and a
 * node. Its check hands the file to the path rule that Road uses too.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/ModelPath.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& ModelKind() {
  static const ComponentKind kind =
      KindBuilder<ModelData>("Model", KindSystem::Render)
          .text("file", &ModelData::file)
          .vec3("offset", &ModelData::offset, "m")
          .number("yaw", &ModelData::yaw, "degrees")
          .vec3("scale", &ModelData::scale, {}, {Range::Low::Above, 0.0f, std::nullopt, false})
          .color("tint", &ModelData::tint)
          .text("node", &ModelData::node)
          .check([](KindContext& c) {
            // An empty file is faulted as well, so a Model must always name one.
            checkModelFile(c, "Model", c.get<ModelData>()->file, "models/pumper.glb");
          })
          .build();
  return kind;
}
