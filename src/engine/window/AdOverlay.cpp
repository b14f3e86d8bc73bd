/*
 * Turns the ads on screen into the same `UiElement`s the widget layout yields, so that they can be
 * drawn as widgets are. `adOverlay` feeds each ad to an `Overlay`, which appends panels, text
 * lines and progress bars back to front, then hands the list over. `bannerTopInset` gives the
 * height that top banners take; it and the drawing both go through `bannerRect`, so the two agree.
 */
#include "engine/window/AdOverlay.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Sizes on the reference screen.
constexpr float kBannerHeight = 60.0f;  // an adaptive banner on a phone held sideways
constexpr float kBarHeight = 10.0f;     // how much of a timed ad has run
constexpr float kCardShare = 0.7f;      // of the screen an interstitial's card covers
constexpr float kTitlePixels = 44.0f;
constexpr float kLinePixels = 26.0f;

constexpr UiColor kAdBlue{0.12f, 0.30f, 0.68f, 1.0f};
constexpr UiColor kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr UiColor kVideoBlack{0.02f, 0.02f, 0.03f, 1.0f};
constexpr UiColor kProgress{0.95f, 0.75f, 0.15f, 1.0f};

UiRect bannerRect(const AdOnScreen& ad, float width, float height) {
  // At 1920 x 1080 the scale is 1.5, so an adaptive banner is 90 pixels high and as wide as the
  // screen.
  float s = std::min(width / UiLayout::kReferenceWidth, height / UiLayout::kReferenceHeight);
  float w = ad.size.adaptiveFullWidth ? width : std::min(width, ad.size.width * s);
  float h = ad.size.adaptiveFullWidth ? kBannerHeight * s : ad.size.height * s;
  float y = ad.position == AdPosition::Top ? 0.0f : height - h;
  return {(width - w) / 2.0f, y, w, h};
}

class Overlay {
 public:
  Overlay(float width, float height, const TextWidth& textWidth)
      : width_(width),
        height_(height),
        s_(std::min(width / UiLayout::kReferenceWidth, height / UiLayout::kReferenceHeight)),
        textWidth_(textWidth) {}

  void add(const AdOnScreen& ad) {
    switch (ad.kind) {
      case AdOnScreen::Kind::Banner:
        banner(ad);
        break;
      case AdOnScreen::Kind::Interstitial: {
        // The dim goes in before the card, since later elements draw on top.
        panel({0.0f, 0.0f, width_, height_}, kDim);
        float w = width_ * kCardShare;
        float h = height_ * kCardShare;
        card({(width_ - w) / 2.0f, (height_ - h) / 2.0f, w, h}, kAdBlue, "Test ad", ad);
        break;
      }
      case AdOnScreen::Kind::Video:
        card({0.0f, 0.0f, width_, height_}, kVideoBlack, "Test ad: video", ad);
        break;
    }
  }

  std::vector<UiElement> take() { return std::move(out_); }

 private:
  void banner(const AdOnScreen& ad) {
    UiRect r = bannerRect(ad, width_, height_);
    text(r, kAdBlue, "Test ad · " + ad.name, r.h * 0.45f);
  }

  // A title and the ad's name in the middle of `r`, and for a timed ad how much has run.
  void card(const UiRect& r, UiColor color, const std::string& title, const AdOnScreen& ad) {
    panel(r, color);
    float titleH = kTitlePixels * s_ * UiLayout::kLineSpacing;
    float lineH = kLinePixels * s_ * UiLayout::kLineSpacing;
    float top = r.y + (r.h - titleH - lineH) / 2.0f;
    text({r.x, top, r.w, titleH}, std::nullopt, title, kTitlePixels * s_);
    text({r.x, top + titleH, r.w, lineH}, std::nullopt, ad.name, kLinePixels * s_);
    UiElement bar;
    bar.kind = UiElement::Kind::Image;
    // Runs along the card's bottom edge. Being an image without lines, it draws as a track with
    // `kProgress` over the share `shown`: 0.25 of a card 600 wide fills 150.
    bar.rect = {r.x, r.y + r.h - kBarHeight * s_, r.w, kBarHeight * s_};
    bar.content = bar.rect;
    bar.amount = ad.shown;
    bar.fill = kProgress;
    out_.push_back(std::move(bar));
  }

  void panel(const UiRect& r, UiColor color) {
    UiElement e;
    e.kind = UiElement::Kind::Panel;
    e.rect = r;
    e.content = r;
    e.background = color;
    out_.push_back(std::move(e));
  }

  // One line in `r`, made smaller where it would run out of it.
  void text(const UiRect& r, std::optional<UiColor> background, const std::string& line,
            float pixels) {
    float room = r.w * 0.9f;
    float wide = textWidth_(line, pixels);
    if (wide > room) pixels *= room / wide;
    UiElement e;
    e.kind = UiElement::Kind::Text;
    e.rect = r;
    e.content = r;
    e.background = background;
    e.lines = {line};
    e.fontPixels = pixels;
    out_.push_back(std::move(e));
  }

  float width_;
  float height_;
  float s_;
  // Held by reference, so the callable must outlive the `Overlay`.
  const TextWidth& textWidth_;
  std::vector<UiElement> out_;
};

}  // namespace

std::vector<UiElement> adOverlay(const std::vector<AdOnScreen>& ads, float width, float height,
                                 const TextWidth& textWidth) {
  Overlay overlay(width, height, textWidth);
  for (const AdOnScreen& ad : ads)
    overlay.add(ad);
  return overlay.take();
}

float bannerTopInset(const std::vector<AdOnScreen>& ads, float width, float height) {
  float inset = 0.0f;
  for (const AdOnScreen& ad : ads)
    if (ad.kind == AdOnScreen::Kind::Banner && ad.position == AdPosition::Top)
      inset = std::max(inset, bannerRect(ad, width, height).h);
  return inset;
}
