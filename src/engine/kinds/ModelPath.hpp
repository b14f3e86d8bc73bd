#pragma once

#include <string>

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
