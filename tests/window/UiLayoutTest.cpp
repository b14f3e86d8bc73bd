/*
 * Builds the layout of a small scene of panels and checks where its elements land, how their text
 * wraps, what colours they carry and which button a point hits. A test first calls layOut, or
 * changes the scene and runs UiLayout::build itself, and then finds elements by the path of their
 * object. Text is measured by a plain formula, so the expected sizes depend on no font. Each build
 * replaces the shared element list, so a reference taken from it is good only until the next
 * build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../support/ContentFixture.hpp"

#include <string>
#include <vector>

#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/ui/UiLayout.hpp"
#include "platform/Widgets.hpp"

namespace {

// Every character as wide as half the font size: enough to test wrapping without a font.
float halfWidth(std::string_view text, float pixels) {
  // The length is in bytes: at 20 pixels the letter A measures 10, and an arrow of three UTF-8
  // bytes measures 30.
  return static_cast<float>(text.size()) * pixels * 0.5f;
}

class UiLayoutTest : public ContentFixture {
 protected:
  UiLayoutTest() : ContentFixture("scenes/window", {}) {}

  // Calls start before each build, so a test that alters objects must build the elements itself
  // afterwards instead of calling this again.
  void layOut(float width = 1280.0f, float height = 720.0f, float topInset = 0.0f) {
    start("Panels");
    elements_ = UiLayout::build(world_, width, height, halfWidth, topInset);
  }
  const UiElement* element(const std::string& path) const {
    for (const UiElement& e : elements_)
      if (e.object.path() == path) return &e;
    return nullptr;
  }
  const UiElement& of(const std::string& path) const {
    // A missing path is reported as a failure, yet the test goes on with an empty element instead
    // of following a null pointer. The fallback is static because a reference to it is returned.
    const UiElement* e = element(path);
    EXPECT_NE(e, nullptr) << path;
    static const UiElement kNone;
    return e != nullptr ? *e : kNone;
  }
  static float centreX(const UiRect& r) { return r.x + r.w / 2.0f; }
  static float centreY(const UiRect& r) { return r.y + r.h / 2.0f; }

  std::vector<UiElement> elements_;
};

TEST_F(UiLayoutTest, ObjectsWithoutARectStackInAColumnAndFiveButtonsOrMoreMakeRows) {
  layOut();
  const UiRect& title = of("Canvas/Title").rect;
  const UiRect& open = of("Canvas/Open").rect;
  // Half of the default width of 1280: both stand in the middle of the column.
  EXPECT_FLOAT_EQ(centreX(title), 640.0f);
  EXPECT_FLOAT_EQ(centreX(open), 640.0f);
  EXPECT_GE(open.y, title.y + title.h);
  EXPECT_EQ(of("Canvas/Open").lines, std::vector<std::string>{"Open"});
  // Five in the first row, the sixth under the first.
  const UiRect& b1 = of("Canvas/Menu/B1").rect;
  const UiRect& b5 = of("Canvas/Menu/B5").rect;
  const UiRect& b6 = of("Canvas/Menu/B6").rect;
  EXPECT_FLOAT_EQ(b5.y, b1.y);
  EXPECT_GT(b5.x, b1.x);
  EXPECT_FLOAT_EQ(b6.x, b1.x);
  EXPECT_GE(b6.y, b1.y + b1.h);
  EXPECT_GE(b1.y, open.y + open.h);
  // The lock lies over its button.
  const UiElement& lock = of("Canvas/Menu/B6/Lock");
  EXPECT_TRUE(lock.overlay);
  EXPECT_FLOAT_EQ(lock.rect.x, b6.x);
  EXPECT_FLOAT_EQ(lock.rect.w, b6.w);
}

TEST_F(UiLayoutTest, InactiveObjectsTakeNoPlace) {
  layOut();
  EXPECT_EQ(element("Canvas/Gone"), nullptr);
  // The dialog is switched off after the first layout and the elements are built again without
  // layOut. Its button has to vanish with it, though only the parent was made inactive.
  SceneObject dialog = at("Canvas/Dialog");
  dialog.setActive(false);
  elements_ = UiLayout::build(world_, 1280.0f, 720.0f, halfWidth);
  EXPECT_EQ(element("Canvas/Dialog"), nullptr);
  EXPECT_EQ(element("Canvas/Dialog/OK"), nullptr);
}

TEST_F(UiLayoutTest, RectsPlaceByAnchorAndScaleWithTheScreen) {
  struct Case {
    float width, height, scale;
  };
  // The second case halves both sides, so the 600 by 400 panel becomes 300 by 200. The third
  // doubles the height alone, and the panel must keep its size: the side with less room decides.
  for (Case c : {Case{1280, 720, 1.0f}, Case{640, 360, 0.5f}, Case{1280, 1440, 1.0f}}) {
    layOut(c.width, c.height);
    const UiElement& dialog = of("Canvas/Dialog");
    EXPECT_FLOAT_EQ(dialog.rect.w, 600.0f * c.scale) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(dialog.rect.h, 400.0f * c.scale);
    EXPECT_FLOAT_EQ(centreX(dialog.rect), c.width / 2.0f);
    EXPECT_FLOAT_EQ(centreY(dialog.rect), c.height / 2.0f);
    // A framed panel gets a backdrop of its own.
    EXPECT_TRUE(dialog.background.has_value());
  }
  // Two bars on the top edge line up instead of covering each other.
  layOut();
  const UiRect& wallet = of("Canvas/Wallet").rect;
  const UiRect& level = of("Canvas/Level").rect;
  EXPECT_GT(wallet.y, 0.0f);
  EXPECT_GE(level.y, wallet.y + wallet.h);
  EXPECT_FLOAT_EQ(of("Canvas/Level/Bar").amount, 0.25f);
}

// A banner's strip along the top moves what lines up there below it, and nothing else.
TEST_F(UiLayoutTest, ATakenStripAlongTheTopMovesOnlyWhatLinesUpThere) {
  // These are copies, unlike the references in other tests, because the second layOut replaces the
  // list they come from.
  layOut();
  UiRect wallet = of("Canvas/Wallet").rect;
  UiRect level = of("Canvas/Level").rect;
  UiRect dialog = of("Canvas/Dialog").rect;
  UiRect said = of("Canvas/Said").rect;
  layOut(1280.0f, 720.0f, 60.0f);
  EXPECT_FLOAT_EQ(of("Canvas/Wallet").rect.y, wallet.y + 60.0f);
  EXPECT_FLOAT_EQ(of("Canvas/Level").rect.y, level.y + 60.0f);
  EXPECT_FLOAT_EQ(of("Canvas/Dialog").rect.y, dialog.y);
  EXPECT_FLOAT_EQ(of("Canvas/Said").rect.y, said.y);
}

// A coloured text box draws its colour only while it has something to say.
TEST_F(UiLayoutTest, AColouredTextBoxWithoutTextDrawsNothing) {
  layOut();
  EXPECT_FALSE(of("Canvas/Blank").background.has_value());
  EXPECT_TRUE(of("Canvas/Said").background.has_value());
}

TEST_F(UiLayoutTest, TextWrapsToItsPanel) {
  layOut();
  const UiElement& message = of("Canvas/Dialog/Message");
  // With a single line the checks below would pass without any wrapping having happened.
  ASSERT_GT(message.lines.size(), 1u);
  std::string joined;
  for (const std::string& line : message.lines) {
    EXPECT_LE(halfWidth(line, message.fontPixels), of("Canvas/Dialog").rect.w) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  // Joining the lines with one space each gives back the whole text, so wrapping loses no word and
  // splits none.
  EXPECT_EQ(joined, "A message long enough to need more than one line in this dialog box");
  EXPECT_GE(of("Canvas/Dialog/OK").rect.y, message.content.y + message.content.h);
}

TEST_F(UiLayoutTest, ThePointerReachesTheTopmostButtonAndAPanelShieldsWhatLiesBeneath) {
  layOut();
  const UiRect& ok = of("Canvas/Dialog/OK").rect;
  const UiElement* hit = UiLayout::buttonAt(elements_, centreX(ok), centreY(ok));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->object.path(), "Canvas/Dialog/OK");
  // A lock over a button does not take the pointer from it.
  const UiRect& b6 = of("Canvas/Menu/B6").rect;
  // The button must lie clear of the dialog, or the dialog would take the pointer and the check
  // would say nothing about the lock.
  ASSERT_FALSE(of("Canvas/Dialog").rect.contains(centreX(b6), centreY(b6)));
  hit = UiLayout::buttonAt(elements_, centreX(b6), centreY(b6));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->object.path(), "Canvas/Menu/B6");
  // Buttons under the dialog cannot be pressed through it.
  int covered = 0;
  for (const UiElement& e : elements_) {
    // Looks for buttons outside the dialog whose centre lies under it. Points over the OK button
    // are left out, since there a hit is right.
    if (e.kind != UiElement::Kind::Button || e.object.path().starts_with("Canvas/Dialog")) continue;
    float x = centreX(e.rect);
    float y = centreY(e.rect);
    if (!of("Canvas/Dialog").rect.contains(x, y) || ok.contains(x, y)) continue;
    ++covered;
    EXPECT_EQ(UiLayout::buttonAt(elements_, x, y), nullptr) << e.object.path();
  }
  // Makes sure that the loop met at least one covered button; with none it would pass without
  // checking anything.
  EXPECT_GT(covered, 0);
  EXPECT_EQ(UiLayout::buttonAt(elements_, 1.0f, 719.0f), nullptr);
}

}  // namespace

TEST_F(UiLayoutTest, AnImageKeepsTheColourAndTheLabelItsSceneGives) {
  layOut();
  const UiElement& bar = of("Canvas/Level/Bar");
  ASSERT_TRUE(bar.fill.has_value());
  EXPECT_FLOAT_EQ(bar.fill->g, 0.75f);
  EXPECT_FALSE(of("Canvas/Menu/B6/Lock").fill.has_value()) << "no colour given: the theme's";
  EXPECT_THAT(bar.lines, ::testing::ElementsAre("Water"));
  EXPECT_GT(bar.fontPixels, 0.0f);
  // The height of a line is the font size times the line spacing, and that is what has to fit, not
  // the font size alone.
  EXPECT_LE(bar.fontPixels * UiLayout::kLineSpacing, bar.rect.h) << "the label fits in the bar";
  EXPECT_TRUE(of("Canvas/Menu/B6/Lock").lines.empty()) << "no label given: none drawn";
}

// An arrow on a drive button is a sign to see at a glance, drawn larger than a word would be;
// it still fits its button.
TEST_F(UiLayoutTest, ADriveButtonOfOneSignShowsItLargerThanAWord) {
  start("Panels");
  struct Case {
    const char* text;
    bool sign;
  };
  // A sign is one character, however many bytes it takes: each arrow has three bytes and counts,
  // while the last text has three characters in five bytes and is a word.
  const Case cases[] = {
      {"\u25c0", true}, {"\u2192", true}, {"A", true}, {"Gas", false}, {"\u00e9t\u00e9", false}};
  SceneObject pad = world_.createObject("Pad");
  world_.components(pad)->set(RectData{"stretch", {}, {}, {}});
  int n = 0;
  for (const Case& c : cases) {
    SceneObject b = world_.createObject("D" + std::to_string(n), pad);
    world_.components(b)->set(DriveButtonData{});
    world_.components(b)->set(TextData{c.text});
    // Steps of 140 with boxes 130 wide leave gaps of 10. The count goes up here, after the name
    // has used it, so it ends as the number of buttons.
    world_.components(b)->set(
        RectData{"top-left", {140.0f * static_cast<float>(n++), 0, 0}, {130, 130, 0}, {}});
  }
  elements_ = UiLayout::build(world_, 1280.0f, 720.0f, halfWidth);
  // The fourth case, "Gas", sets the size of a word for all the others. Moving the cases about
  // means changing this index too.
  float word = of("Pad/D3").fontPixels;
  for (int i = 0; i < n; ++i) {
    const UiElement& e = of("Pad/D" + std::to_string(i));
    SCOPED_TRACE(cases[i].text);
    if (cases[i].sign) {
      EXPECT_GT(e.fontPixels, 1.8f * word);
    } else {
      // Equal to the last bit: a word's size here must not depend on its bytes, three in one word
      // and five in the other.
      EXPECT_EQ(e.fontPixels, word);
    }
    EXPECT_LT(e.fontPixels * UiLayout::kLineSpacing, e.rect.h);
  }
}
