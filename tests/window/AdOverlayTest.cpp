// The test ads drawn over the game: where each kind lies, that it says it is a test ad and
// which one, and that its words fit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/window/AdOverlay.hpp"

namespace {

float halfWidth(std::string_view text, float pixels) {
  return static_cast<float>(text.size()) * pixels * 0.5f;
}

struct Case {
  AdOnScreen ad;
  UiRect covered;  // the elements' union, on a 1280 x 720 screen
};

// The bounds start inside out, so the first element replaces all four; an empty list would give a
// negative size, so callers check for that first.
UiRect unionOf(const std::vector<UiElement>& elements) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UiElement& e : elements) {
    x0 = std::min(x0, e.rect.x);
    y0 = std::min(y0, e.rect.y);
    x1 = std::max(x1, e.rect.x + e.rect.w);
    y1 = std::max(y1, e.rect.y + e.rect.h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST(AdOverlay, EachAdLiesWhereAPlayerWouldSeeItAndSaysItIsATestAd) {
  using K = AdOnScreen::Kind;
  // The fixed 320 x 50 banner is centred at the bottom: x = (1280 - 320) / 2 = 480, y = 720 - 50 =
  // 670.
  const Case cases[] = {
      {{K::Banner, "banner#1", AdPosition::Top, AdSize::fullWidthAdaptive(), 0.0f},
       {0.0f, 0.0f, 1280.0f, 60.0f}},
      {{K::Banner, "banner#3", AdPosition::Bottom, {false, 320, 50}, 0.0f},
       {480.0f, 670.0f, 320.0f, 50.0f}},
      {{K::Interstitial, "interstitial#2", AdPosition::Top, {}, 0.5f},
       {0.0f, 0.0f, 1280.0f, 720.0f}},
      {{K::Video,
        "video 9900 with a placement name far too long to fit on one line of a phone",
        AdPosition::Top,
        {},
        0.25f},
       {0.0f, 0.0f, 1280.0f, 720.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ad.name);
    std::vector<UiElement> drawn = adOverlay({c.ad}, 1280.0f, 720.0f, halfWidth);
    ASSERT_FALSE(drawn.empty());
    UiRect r = unionOf(drawn);
    EXPECT_FLOAT_EQ(r.x, c.covered.x);
    EXPECT_FLOAT_EQ(r.y, c.covered.y);
    EXPECT_FLOAT_EQ(r.w, c.covered.w);
    EXPECT_FLOAT_EQ(r.h, c.covered.h);
    std::string words;
    for (const UiElement& e : drawn)
      for (const std::string& line : e.lines) {
        // The newline keeps a match from spanning two lines, so a name must stand unbroken on one.
        // The 75-character name alone needs a font of at most 1280 / 37.5, about 34 pixels.
        words += line + "\n";
        EXPECT_LE(halfWidth(line, e.fontPixels), e.rect.w) << line;
        EXPECT_LE(e.fontPixels, e.rect.h) << line;
      }
    EXPECT_THAT(words, ::testing::HasSubstr("Test ad"));
    EXPECT_THAT(words, ::testing::HasSubstr(c.ad.name));
  }
  EXPECT_TRUE(adOverlay({}, 1280.0f, 720.0f, halfWidth).empty()) << "no ad, nothing drawn";
}

// A timed ad shows how much of it has run.
TEST(AdOverlay, ATimedAdShowsHowMuchOfItHasRun) {
  // At 0 the bar must already be there, only empty.
  for (float shown : {0.0f, 0.4f, 0.95f}) {
    std::vector<UiElement> drawn =
        adOverlay({{AdOnScreen::Kind::Video, "video 9900", AdPosition::Top, {}, shown}}, 1280.0f,
                  720.0f, halfWidth);
    auto bar = std::find_if(drawn.begin(), drawn.end(),
                            [](const UiElement& e) { return e.kind == UiElement::Kind::Image; });
    // Stops the test before the end iterator is dereferenced.
    ASSERT_NE(bar, drawn.end());
    EXPECT_FLOAT_EQ(bar->amount, shown);
  }
}

}  // namespace
