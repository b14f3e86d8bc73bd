#pragma once

#include <string>
#include <string_view>

#include "engine/kinds/ComponentKind.hpp"

// A model path stays inside the content folder: relative, no step up, a binary glTF file.
inline bool modelPathInsideContent(const std::string& file) {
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

// The fault of a kind whose `property` names a model outside the content folder.
inline void checkModelFile(KindContext& c, std::string_view kind, const std::string& file,
                           std::string_view example, std::string_view property = "file") {
  if (!modelPathInsideContent(file))
    c.fault(kind, property,
            "'" + std::string(property) +
                "' must name a .glb file inside the content folder, like \"" +
                std::string(example) + "\", not \"" + file + "\"");
}
