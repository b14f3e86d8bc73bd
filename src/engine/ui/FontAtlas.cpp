/*
 * Bakes a font once, through stb_truetype, into a square bitmap that serves text, discs and filled
 * rectangles alike. From the top it holds one band of glyphs per range, then the disc, then the
 * solid rows. Glyph slots follow the order of kBaked, and glyphIndex() counts through the same
 * table to find them again. Both width() and layout() decode UTF-8 one code point at a time, look
 * up its glyph and scale the baked measures, so they agree on how far a line runs.
 */
#include "engine/ui/FontAtlas.hpp"

#include "engine/files/FileText.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Solid rows at the bottom. The point solidV() gives is the middle of the last row but one, so the
// rows on either side are solid as well and filtering mixes in nothing else.
constexpr int kRows = 4;

// The code points baked, each range into its own band of the bitmap, in glyph order.
struct Baked {
  char32_t first;
  int count;
};
// The order fixes the slots: arrows start at 224, triangles at 228. The first range has to contain
// '?', which glyphIndex() falls back to by its offset there.
constexpr Baked kBaked[] = {{32, 224}, {0x2190, 4}, {0x25B2, 15}};

constexpr int bakedCount() {
  int n = 0;
  for (const Baked& b : kBaked)
    n += b.count;
  return n;
}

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
  // At least one byte is consumed whatever it holds, so loops over a text always end. The caller
  // makes sure that i is inside the text.
  unsigned c = byte(i++);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return '?';
  // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three bytes to
  // follow. For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
  unsigned cp = c & (0x3Fu >> more);
  for (int k = 0; k < more; ++k) {
    // The byte that breaks the sequence is left unread and starts the next code point.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// The glyph of a code point; the C1 controls and what was not baked show as '?'.
int glyphIndex(char32_t cp) {
  if (cp >= 127 && cp < 160) cp = '?';
  int at = 0;
  for (const Baked& b : kBaked) {
    // U+2192 is not in the first range, so at is 224 when the arrows are tried, and the slot is
    // 224 + 2 = 226.
    if (cp >= b.first && cp < b.first + static_cast<char32_t>(b.count))
      return at + static_cast<int>(cp - b.first);
    at += b.count;
  }
  return '?' - static_cast<int>(kBaked[0].first);
}

}  // namespace

FontAtlas FontAtlas::loadDefault() {
  std::string looked;
  for (const char* place : kFontPlaces) {
    // The first file that exists is final: if it turns out not to be a font, the constructor
    // throws and later places are not tried.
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
  // Emptiness is tested first, because looking up the font offset already reads the data.
  if (ttf.empty() ||
      stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0)
    throw std::runtime_error("ui: " + file.string() + " is not a readable font");
  static_assert(bakedCount() == kGlyphs, "every baked code point has its glyph");
  bitmap_.assign(static_cast<size_t>(kSize) * kSize, 0);
  // Each range is baked below the last; the baker works on whole rows, so a band is a slice of
  // the bitmap with the same row length.
  int top = 0;
  size_t next = 0;
  for (const Baked& range : kBaked) {
    std::vector<stbtt_bakedchar> baked(static_cast<size_t>(range.count));
    int used = stbtt_BakeFontBitmap(
        ttf.data(), 0, kBakedPixels, bitmap_.data() + static_cast<size_t>(top) * kSize, kSize,
        kSize - kRows - top, static_cast<int>(range.first), range.count, baked.data());
    // The baker returns the first unused row when everything fitted, and zero or a negative number
    // when it did not.
    if (used <= 0) throw std::runtime_error("ui: the glyphs of " + file.string() + " do not fit");
    for (const stbtt_bakedchar& b : baked) {
      // The baker counts rows from the top of the band, so they are moved down to their place in
      // the whole bitmap.
      auto y = [&](unsigned short v) { return static_cast<unsigned short>(v + top); };
      glyphs_[next++] = {b.x0, y(b.y0), b.x1, y(b.y1), b.xoff, b.yoff, b.xadvance};
    }
    top += used;
  }
  // A disc below the glyphs, its edge a texel of coverage wide so it stays smooth when scaled.
  constexpr int kDisc = 64;
  // The 2 leaves an empty row above and below the disc, keeping glyphs and solid rows out of its
  // filtered edge.
  if (top + kDisc + 2 > kSize - kRows)
    throw std::runtime_error("ui: the glyphs of " + file.string() + " leave no room for the disc");
  int dx = 1;
  int dy = top + 1;
  float radius = kDisc / 2.0f - 1.0f;
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x) {
      float d = std::hypot(static_cast<float>(x) + 0.5f - kDisc / 2.0f,
                           static_cast<float>(y) + 0.5f - kDisc / 2.0f);
      // With radius 31, coverage is full up to a distance of 30.5, half at 31 and none from 31.5
      // on.
      float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      bitmap_[static_cast<size_t>(dy + y) * kSize + static_cast<size_t>(dx + x)] =
          static_cast<unsigned char>(std::lround(cover * 255.0f));
    }
  disc_ = {static_cast<float>(dx) / kSize, static_cast<float>(dy) / kSize,
           static_cast<float>(dx + kDisc) / kSize, static_cast<float>(dy + kDisc) / kSize};
  for (size_t i = static_cast<size_t>(kSize) * (kSize - kRows); i < bitmap_.size(); ++i)
    bitmap_[i] = 255;
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakedPixels);
}

// Has to match glyphIndex(): whatever is refused here is what that replaces with '?'.
bool FontAtlas::draws(char32_t codePoint) {
  if (codePoint < 32 || (codePoint >= 127 && codePoint < 160)) return false;
  for (const Baked& b : kBaked)
    if (codePoint >= b.first && codePoint < b.first + static_cast<char32_t>(b.count)) return true;
  return false;
}

float FontAtlas::width(std::string_view utf8, float pixels) const {
  float w = 0.0f;
  for (size_t i = 0; i < utf8.size();)
    w += glyphs_[static_cast<size_t>(glyphIndex(nextCodePoint(utf8, i)))].xadvance;
  // Advances are summed in baked pixels and scaled once: 24 at a size of 16 becomes 24 * 16 / 48 =
  // 8.
  return w * pixels / kBakedPixels;
}

std::vector<FontAtlas::Quad> FontAtlas::layout(std::string_view utf8, float x, float y,
                                               float pixels) const {
  std::vector<Quad> quads;
  float k = pixels / kBakedPixels;
  float pen = x;
  for (size_t i = 0; i < utf8.size();) {
    const Glyph& g = glyphs_[static_cast<size_t>(glyphIndex(nextCodePoint(utf8, i)))];
    // A glyph without ink, such as the space, gets no quad but still moves the pen, so quads
    // cannot be matched to characters by position.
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
