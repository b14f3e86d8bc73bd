// The game's font: which characters it draws, and that each drawn one is its own glyph.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/FontAtlas.hpp"

namespace {

const FontAtlas& font() {
  static const FontAtlas atlas = FontAtlas::loadDefault();
  return atlas;
}

FontAtlas::Quad only(const std::string& utf8) {
  std::vector<FontAtlas::Quad> quads = font().layout(utf8, 0.0f, 40.0f, 40.0f);
  EXPECT_EQ(quads.size(), 1u) << utf8;
  return quads.empty() ? FontAtlas::Quad{} : quads.front();
}

// The share of the glyph's box in the bitmap that is inked.
float inked(const FontAtlas::Quad& q) {
  auto px = [](float uv) { return static_cast<int>(uv * FontAtlas::kSize + 0.5f); };
  int dark = 0;
  int all = 0;
  for (int y = px(q.v0); y < px(q.v1); ++y)
    for (int x = px(q.u0); x < px(q.u1); ++x, ++all)
      if (font().bitmap()[static_cast<size_t>(y) * FontAtlas::kSize + static_cast<size_t>(x)] > 128)
        ++dark;
  return all > 0 ? static_cast<float>(dark) / static_cast<float>(all) : 0.0f;
}

TEST(FontAtlas, ArrowsAndTrianglesDrawAsTheirOwnGlyphsBesideLatinOne) {
  struct Case {
    const char* text;
    char32_t codePoint;
    bool drawn;
  };
  const Case cases[] = {
      {"A", U'A', true},         {"\u00e9", 0xE9, true},         {"\u2190", 0x2190, true},
      {"\u2192", 0x2192, true},  {"\u25b6", 0x25B6, true},       {"\u25c0", 0x25C0, true},
      {"\u25b2", 0x25B2, true},  {"\u2794", 0x2794, false},      {"\u00ad", 0xAD, true},
      {"\xc2\x85", 0x85, false}, {"\U0001F600", 0x1F600, false},
  };
  FontAtlas::Quad unknown = only("?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FontAtlas::draws(c.codePoint), c.drawn);
    if (c.codePoint == 0xAD) continue;  // a soft hyphen is drawn as nothing
    FontAtlas::Quad q = only(c.text);
    bool asUnknown = q.u0 == unknown.u0 && q.v0 == unknown.v0;
    EXPECT_EQ(asUnknown, !c.drawn) << "drawn as '?'";
    EXPECT_GT(inked(q), 0.1f);
  }
  // Triangles pointing opposite ways are different glyphs of the same width.
  FontAtlas::Quad left = only("\u25c0");
  FontAtlas::Quad right = only("\u25b6");
  EXPECT_NE(left.u0, right.u0);
  EXPECT_FLOAT_EQ(font().width("\u25c0", 30.0f), font().width("\u25b6", 30.0f));
}

}  // namespace

// The disc sticks and wheels are drawn with: full in the middle, empty in its square's corners,
// its edge a soft step, and clear of every glyph.
TEST(FontAtlas, TheDiscIsRoundAndClearOfTheGlyphs) {
  const auto& [u0, v0, u1, v1] = font().disc();
  const std::vector<unsigned char>& bitmap = font().bitmap();
  auto at = [&](float u, float v) {
    auto x = static_cast<size_t>(u * FontAtlas::kSize);
    auto y = static_cast<size_t>(v * FontAtlas::kSize);
    return bitmap[y * FontAtlas::kSize + x];
  };
  float du = (u1 - u0) / 64.0f;
  float dv = (v1 - v0) / 64.0f;
  EXPECT_EQ(at((u0 + u1) / 2.0f, (v0 + v1) / 2.0f), 255);
  EXPECT_EQ(at(u0 + du * 0.5f, v0 + dv * 0.5f), 0);
  EXPECT_EQ(at(u1 - du * 0.5f, v1 - dv * 0.5f), 0);
  // On the rim, level with the middle: partly covered.
  unsigned char rim = at(u0 + du * 1.5f, (v0 + v1) / 2.0f);
  EXPECT_GT(rim, 0);
  EXPECT_LT(rim, 255);
  for (const char* glyph : {"A", "g", "\xC3\xBF", "\xE2\x96\xB2"}) {
    FontAtlas::Quad q = only(glyph);
    bool apart = q.v1 <= v0 || q.v0 >= v1 || q.u1 <= u0 || q.u0 >= u1;
    EXPECT_TRUE(apart) << glyph;
  }
}
