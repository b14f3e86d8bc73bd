#include "engine/render/SurfacePatterns.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Rgb = std::array<float, 3>;

// A fixed hash of a texel, 0 to 1, so the patterns are the same on every run.
float hash(int x, int y, int salt) {
  auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
           static_cast<std::uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smooth noise over cells `cell` texels wide that wraps at the layer's edge.
float smoothNoise(int x, int y, int cell, int salt) {
  int cells = kPatternSize / cell;
  float fx = static_cast<float>(x) / static_cast<float>(cell);
  float fy = static_cast<float>(y) / static_cast<float>(cell);
  int x0 = static_cast<int>(fx);
  int y0 = static_cast<int>(fy);
  float tx = fx - static_cast<float>(x0);
  float ty = fy - static_cast<float>(y0);
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  auto at = [&](int cx, int cy) { return hash(cx % cells, cy % cells, salt); };
  float bottom = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  float top = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return bottom + (top - bottom) * ty;
}

// Grit: every texel its own shade round the asphalt's colour, a slow mottle under it, and now
// and then a pale stone or a dark pit.
Rgb asphalt(int x, int y) {
  float shade = 1.0f + (hash(x, y, 1) - 0.5f) * 0.35f + (smoothNoise(x, y, 16, 2) - 0.5f) * 0.3f;
  float stone = hash(x, y, 3);
  if (stone > 0.985f) shade += 0.6f;
  if (stone < 0.01f) shade *= 0.5f;
  return {shade, shade, shade * 1.03f};
}

// Paint worn through in small patches and grains, where the dark road shows.
Rgb paint(int x, int y) {
  float wear = smoothNoise(x, y, 8, 4) * 0.7f + hash(x, y, 5) * 0.3f;
  float shade = wear > 0.72f ? 0.35f : 1.0f - (hash(x, y, 6) - 0.5f) * 0.12f;
  return {shade, shade, shade};
}

// One pane of the four in the window layer, in its own 0..1 square. The layer's colour is the
// window's whole colour (the material is white), so these are the colours seen.
Rgb pane(int variant, float u, float v) {
  constexpr float kFrame = 0.07f;
  const Rgb frame{0.78f, 0.78f, 0.74f};
  bool edge = u < kFrame || u > 1.0f - kFrame || v < kFrame || v > 1.0f - kFrame;
  // A sash bar across the middle on two of the panes, upright on one.
  bool bar = (variant == 0 && std::fabs(v - 0.62f) < 0.03f) ||
             (variant == 2 && std::fabs(u - 0.5f) < 0.03f) ||
             (variant == 3 && std::fabs(v - 0.5f) < 0.03f);
  if (edge || bar) return frame;
  // Glass: darker low down, the sky's light towards the top, a bright diagonal streak.
  Rgb glass{0.05f + 0.1f * v, 0.08f + 0.13f * v, 0.12f + 0.16f * v};
  float streak = std::fabs(u + v * 0.8f - (0.5f + 0.25f * static_cast<float>(variant & 1)));
  float shine = std::max(0.0f, 1.0f - streak / 0.09f) * (variant == 3 ? 0.5f : 0.28f);
  if (variant == 1 && v > 0.45f) {
    // Blinds drawn half down behind the glass.
    float slat = std::fmod(v * 14.0f, 1.0f) < 0.7f ? 0.5f : 0.38f;
    glass = {slat, slat * 0.95f, slat * 0.85f};
  }
  if (variant == 0 && (u < 0.24f || u > 0.76f)) glass = {0.42f, 0.17f, 0.12f};  // curtains
  return {glass[0] + shine, glass[1] + shine, glass[2] + shine};
}

Rgb window(int x, int y) {
  constexpr int kHalf = kPatternSize / 2;
  int variant = (x / kHalf) + 2 * (y / kHalf);
  float u = (static_cast<float>(x % kHalf) + 0.5f) / kHalf;
  float v = (static_cast<float>(y % kHalf) + 0.5f) / kHalf;
  return pane(variant, u, v);
}

std::uint8_t texel(float doubled) {
  return static_cast<std::uint8_t>(std::clamp(doubled * 0.5f * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

int patternLayer(std::string_view name) {
  if (name == "asphalt") return static_cast<int>(Pattern::Asphalt);
  if (name == "paint") return static_cast<int>(Pattern::Paint);
  if (name == "window") return static_cast<int>(Pattern::Window);
  return -1;
}

std::vector<std::uint8_t> patternTexels(Pattern pattern) {
  std::vector<std::uint8_t> out;
  out.reserve(kPatternSize * kPatternSize * 4);
  for (int y = 0; y < kPatternSize; ++y)
    for (int x = 0; x < kPatternSize; ++x) {
      Rgb c = pattern == Pattern::Asphalt ? asphalt(x, y)
              : pattern == Pattern::Paint ? paint(x, y)
                                          : window(x, y);
      out.insert(out.end(), {texel(c[0]), texel(c[1]), texel(c[2]), 255});
    }
  return out;
}

PatternTextures::PatternTextures() {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kPatternSize, kPatternSize, kPatternCount, 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (int layer = 0; layer < kPatternCount; ++layer) {
    std::vector<std::uint8_t> texels = patternTexels(static_cast<Pattern>(layer));
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kPatternSize, kPatternSize, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
  }
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

PatternTextures::~PatternTextures() {
  glDeleteTextures(1, &id_);
}
