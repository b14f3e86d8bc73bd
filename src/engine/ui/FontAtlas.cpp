#include "engine/ui/FontAtlas.hpp"

#include "engine/files/FileText.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <stdexcept>

namespace {

constexpr int kFirst = 32;
constexpr int kRows = 4;

// Where Debian and other systems keep DejaVu Sans.
const char* const kFontPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// The next code point of UTF-8 text; a broken sequence reads as '?'.
unsigned nextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(i++);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return '?';
  unsigned cp = c & (0x3Fu >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// Baked glyphs cover 32..255; anything else shows as '?'.
int glyphIndex(unsigned cp) {
  if (cp < kFirst || cp > 255 || (cp >= 127 && cp < 160)) cp = '?';
  return static_cast<int>(cp) - kFirst;
}

}  // namespace

FontAtlas FontAtlas::loadDefault() {
  std::string looked;
  for (const char* place : kFontPlaces) {
    if (std::filesystem::exists(place)) return FontAtlas(place);
    looked += looked.empty() ? place : std::string(", ") + place;
  }
  throw std::runtime_error("ui: the DejaVu Sans font is missing (looked in " + looked +
                           "); install the fonts-dejavu-core package");
}

FontAtlas::FontAtlas(const std::filesystem::path& file) {
  FileText read = readTextFile(file);
  std::vector<unsigned char> ttf(read.text.begin(), read.text.end());
  stbtt_fontinfo info;
  if (ttf.empty() ||
      stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0)
    throw std::runtime_error("ui: " + file.string() + " is not a readable font");
  bitmap_.assign(static_cast<size_t>(kSize) * kSize, 0);
  std::array<stbtt_bakedchar, 224> baked{};
  int used = stbtt_BakeFontBitmap(ttf.data(), 0, kBakedPixels, bitmap_.data(), kSize, kSize - kRows,
                                  kFirst, static_cast<int>(baked.size()), baked.data());
  if (used <= 0) throw std::runtime_error("ui: the glyphs of " + file.string() + " do not fit");
  for (size_t i = static_cast<size_t>(kSize) * (kSize - kRows); i < bitmap_.size(); ++i)
    bitmap_[i] = 255;
  for (size_t i = 0; i < baked.size(); ++i) {
    const stbtt_bakedchar& b = baked[i];
    glyphs_[i] = {b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
  }
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakedPixels);
}

float FontAtlas::width(std::string_view utf8, float pixels) const {
  float w = 0.0f;
  for (size_t i = 0; i < utf8.size();)
    w += glyphs_[static_cast<size_t>(glyphIndex(nextCodePoint(utf8, i)))].xadvance;
  return w * pixels / kBakedPixels;
}

std::vector<FontAtlas::Quad> FontAtlas::layout(std::string_view utf8, float x, float y,
                                               float pixels) const {
  std::vector<Quad> quads;
  float k = pixels / kBakedPixels;
  float pen = x;
  for (size_t i = 0; i < utf8.size();) {
    const Glyph& g = glyphs_[static_cast<size_t>(glyphIndex(nextCodePoint(utf8, i)))];
    if (g.x1 > g.x0) {
      float x0 = pen + g.xoff * k;
      float y0 = y + g.yoff * k;
      quads.push_back({x0, y0, x0 + static_cast<float>(g.x1 - g.x0) * k,
                       y0 + static_cast<float>(g.y1 - g.y0) * k, static_cast<float>(g.x0) / kSize,
                       static_cast<float>(g.y0) / kSize, static_cast<float>(g.x1) / kSize,
                       static_cast<float>(g.y1) / kSize});
    }
    pen += g.xadvance * k;
  }
  return quads;
}
