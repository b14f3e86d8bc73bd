#include <string>

#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

namespace {

// A model path stays inside the content folder: relative, no step up, a binary glTF file.
bool insideContent(const std::string& file) {
  if (file.empty() || file.front() == '/' || file.front() == '\\') return false;
  if (file.find(':') != std::string::npos || file.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    std::string part = file.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return file.size() > 4 && file.ends_with(".glb");
}

}  // namespace

const ComponentKind& ModelKind() {
  static const ComponentKind kind =
      KindBuilder<ModelData>("Model", KindSystem::Render)
          .text("file", &ModelData::file)
          .vec3("offset", &ModelData::offset, "m")
          .number("yaw", &ModelData::yaw, "degrees")
          .vec3("scale", &ModelData::scale, {}, {Range::Low::Above, 0.0f, std::nullopt, false})
          .color("tint", &ModelData::tint)
          .check([](KindContext& c) {
            const ModelData& d = *c.get<ModelData>();
            if (!insideContent(d.file))
              c.fault("Model", "file",
                      "'file' must name a .glb file inside the content folder, like "
                      "\"models/pumper.glb\", not \"" +
                          d.file + "\"");
          })
          .build();
  return kind;
}
