#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

// One font baked into a single-channel bitmap (Latin-1, and the arrows and triangles buttons
// point with), measured and laid out in pixels at any size by scaling the baked glyphs.
class FontAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kBakedPixels = 48.0f;

  struct Quad {
    float x0, y0, x1, y1;  // pixels, y down
    float u0, v0, u1, v1;
  };

  // The DejaVu Sans the game ships with; throws std::runtime_error naming where it looked.
  static FontAtlas loadDefault();
  // Throws std::runtime_error when the file cannot be read or holds no font.
  explicit FontAtlas(const std::filesystem::path& file);

  // Whether text may use the code point: anything else shows as '?'.
  static bool draws(char32_t codePoint);

  float width(std::string_view utf8, float pixels) const;
  // The glyph quads of a line whose baseline starts at (x, y).
  std::vector<Quad> layout(std::string_view utf8, float x, float y, float pixels) const;
  // Distance from the top of a line to its baseline.
  float ascent(float pixels) const { return ascent_ * pixels / kBakedPixels; }

  // kSize x kSize coverage bytes; its last rows are solid, for filled rectangles.
  const std::vector<unsigned char>& bitmap() const { return bitmap_; }
  // Texture coordinates of a solid texel.
  float solidU() const { return 0.5f / kSize; }
  float solidV() const { return (kSize - 1.5f) / kSize; }
  // Texture coordinates of a smooth-edged disc filling its square (a stick, a wheel): u0 v0 to
  // u1 v1.
  const std::array<float, 4>& disc() const { return disc_; }

 private:
  struct Glyph {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };

  // Latin-1 from 32, then ← ↑ → ↓, then the triangles ▲ to ◀.
  static constexpr int kGlyphs = 224 + 4 + 15;

  std::vector<unsigned char> bitmap_;
  std::array<Glyph, kGlyphs> glyphs_{};
  std::array<float, 4> disc_{};
  float ascent_ = 0.0f;
};
