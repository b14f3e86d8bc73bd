/*
 * Chooses the picture from an exact setting name or from the renderer's name, falling back to the
 * full one for unlisted renderers.
 */
#include "engine/render/Graphics.hpp"

#include <array>

std::optional<Graphics> graphicsNamed(std::string_view name) {
  if (name == "full") return Graphics::Full;
  if (name == "fast") return Graphics::Fast;
  return std::nullopt;
}

Graphics graphicsFor(std::string_view renderer) {
  constexpr std::array<std::string_view, 3> kSoftware{"llvmpipe", "softpipe", "SwiftShader"};
  // A case-sensitive match anywhere in the name.
  for (std::string_view name : kSoftware)
    if (renderer.find(name) != std::string_view::npos) return Graphics::Fast;
  return Graphics::Full;
}
