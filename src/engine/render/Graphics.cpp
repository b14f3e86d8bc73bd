#include "engine/render/Graphics.hpp"

#include <array>

Graphics graphicsFor(std::string_view renderer) {
  constexpr std::array<std::string_view, 3> kSoftware{"llvmpipe", "softpipe", "SwiftShader"};
  for (std::string_view name : kSoftware)
    if (renderer.find(name) != std::string_view::npos) return Graphics::Fast;
  return Graphics::Full;
}
