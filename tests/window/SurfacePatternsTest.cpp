// The surface patterns the renderer makes at start, checked on their texels (no GL needed).

#include "engine/render/SurfacePatterns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Layer {
  std::vector<std::uint8_t> texels;

  explicit Layer(Pattern p) : texels(patternTexels(p)) {}
  int at(int x, int y, int channel = 0) const {
    return texels[static_cast<std::size_t>((y * kPatternSize + x) * 4 + channel)];
  }
  // The mean difference between column x and the column after it, wrapping at the edge.
  double columnStep(int x) const {
    double sum = 0.0;
    for (int y = 0; y < kPatternSize; ++y)
      sum += std::abs(at(x, y) - at((x + 1) % kPatternSize, y));
    return sum / kPatternSize;
  }
  double mean(int channel, int x0 = 0, int y0 = 0, int size = kPatternSize) const {
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        sum += at(x, y, channel);
    return sum / (size * size);
  }
};

TEST(SurfacePatterns, NamesFindTheirLayersAndOthersNone) {
  struct {
    const char* name;
    int layer;
  } cases[] = {{"asphalt", 0}, {"paint", 1},    {"window", 2},
               {"", -1},       {"Asphalt", -1}, {"brick", -1}};
  for (auto c : cases)
    EXPECT_EQ(patternLayer(c.name), c.layer) << c.name;
}

TEST(SurfacePatterns, EveryLayerIsWholeAndRepeatsWithoutASeam) {
  for (Pattern p : {Pattern::Asphalt, Pattern::Paint, Pattern::Window}) {
    SCOPED_TRACE(static_cast<int>(p));
    Layer layer(p);
    ASSERT_EQ(layer.texels.size(), static_cast<std::size_t>(kPatternSize * kPatternSize * 4));
    double inside = 0.0;
    for (int x = 0; x < kPatternSize - 1; ++x)
      inside += layer.columnStep(x);
    inside /= kPatternSize - 1;
    // Across the wrap the texels change no more than between neighbours inside.
    EXPECT_LE(layer.columnStep(kPatternSize - 1), inside * 1.6 + 1.0);
    EXPECT_EQ(layer.at(5, 9, 3), 255) << "opaque";
  }
}

TEST(SurfacePatterns, AsphaltAndPaintKeepTheColourTheyAreLaidOn) {
  // The shader doubles a texel, so 128 is the colour unchanged.
  Layer asphalt(Pattern::Asphalt);
  for (int channel : {0, 1, 2})
    EXPECT_NEAR(asphalt.mean(channel), 128.0, 10.0) << channel;
  // Grit: neighbours differ texel by texel, not only over a slow mottle.
  EXPECT_GT(asphalt.columnStep(40), 8.0);
  Layer paint(Pattern::Paint);
  double worn = 0.0;
  for (int y = 0; y < kPatternSize; ++y)
    for (int x = 0; x < kPatternSize; ++x)
      worn += paint.at(x, y) < 80 ? 1.0 : 0.0;
  worn /= kPatternSize * kPatternSize;
  EXPECT_GT(worn, 0.02) << "no wear shows";
  EXPECT_LT(worn, 0.3) << "the line is worn away";
}

TEST(SurfacePatterns, WindowPanesHaveAFrameRoundGlassAndDifferFromEachOther) {
  Layer window(Pattern::Window);
  constexpr int kHalf = kPatternSize / 2;
  double glass[4][3];
  for (int cell = 0; cell < 4; ++cell) {
    SCOPED_TRACE(cell);
    int x0 = (cell % 2) * kHalf;
    int y0 = (cell / 2) * kHalf;
    // The frame is pale on all four sides; the glass inside it is darker on average.
    for (auto [x, y] : {std::pair{x0 + 1, y0 + kHalf / 3},
                        {x0 + kHalf - 2, y0 + kHalf / 3},
                        {x0 + kHalf / 3, y0 + 1},
                        {x0 + kHalf / 3, y0 + kHalf - 2}})
      EXPECT_GT(window.at(x, y), 80) << x << ", " << y;
    for (int c : {0, 1, 2})
      glass[cell][c] = window.mean(c, x0 + 8, y0 + 8, kHalf - 16);
    EXPECT_LT(glass[cell][0] + glass[cell][1] + glass[cell][2], 3 * 70.0);
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      double d = std::fabs(glass[a][0] - glass[b][0]) + std::fabs(glass[a][1] - glass[b][1]) +
                 std::fabs(glass[a][2] - glass[b][2]);
      EXPECT_GT(d, 2.0) << "panes " << a << " and " << b << " look alike";
    }
}

}  // namespace
