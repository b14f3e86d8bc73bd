/*
 * Describes the Mesh component for the render system: a shape picked by name, a size in metres and
 * a colour.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& MeshKind() {
  // The choice names stand in the order of MeshShape, box then sphere; change both together.
  static const ComponentKind kind = KindBuilder<MeshData>("Mesh", KindSystem::Render)
                                        .choice("shape", &MeshData::shape, {"box", "sphere"})
                                        .vec3("size", &MeshData::size, "m")
                                        .color("color", &MeshData::color)
                                        .build();
  return kind;
}
