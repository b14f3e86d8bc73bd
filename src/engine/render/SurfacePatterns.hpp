#pragma once

// Patterns painted over a model's colour where its file asks for one by name: fine grit on
// asphalt, worn road paint, and building windows (frame, glass and the sky's reflection). They
// are made in code when the renderer starts, one layer each of a texture array, so a level's
// textured faces still draw with the one shader and the draw calls they had.

#include <cstdint>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

inline constexpr int kPatternSize = 128;  // texels along each side of a layer

enum class Pattern { Asphalt, Paint, Window };
inline constexpr int kPatternCount = 3;

// The layer of a pattern name, or -1 for a name the renderer has no pattern for.
int patternLayer(std::string_view name);

// RGBA8 texels, rows bottom to top. The shader doubles them, so 128 leaves the colour as it is;
// every pattern repeats without a seam.
std::vector<std::uint8_t> patternTexels(Pattern pattern);

// The texture array of every pattern, mipmapped and repeating.
class PatternTextures {
 public:
  PatternTextures();
  ~PatternTextures();
  PatternTextures(const PatternTextures&) = delete;
  PatternTextures& operator=(const PatternTextures&) = delete;

  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};
