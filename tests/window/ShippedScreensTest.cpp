// Every screen the game ships, laid out at 16:9 and 4:3 as a player's phone shows it: no two
// buttons within reach overlap (a finger would press either), no button hides another, and no
// text runs out of its element or needs a character the font cannot draw.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ContentFixture.hpp"
#include "app/Registration.hpp"
#include "engine/kinds/RenderData.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/FontAtlas.hpp"
#include "engine/ui/UiLayout.hpp"

namespace {

// The first character of the text the game's font has no glyph for, or 0.
char32_t undrawable(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (!FontAtlas::draws(c)) return c;
    i += static_cast<size_t>(extra) + 1;
  }
  return 0;
}

// An adaptive banner's height on the reference screen.
constexpr float kBanner = 60.0f;

bool overlap(const UiRect& a, const UiRect& b) {
  // A shared edge is not an overlap; half a pixel of rounding neither.
  const float slack = 0.5f;
  return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
         b.y + slack < a.y + a.h;
}

class ShippedScreensTest : public ContentFixture {
 protected:
  ShippedScreensTest() : ContentFixture("../content", {registerGameScripts}) {}

  // What is wrong with the screen as it stands, at this window size.
  std::vector<std::string> faults(float width, float height, float banner) {
    std::vector<UiElement> elements = UiLayout::build(
        world_, width, height,
        [this](std::string_view text, float pixels) { return font_.width(text, pixels); }, banner);
    std::vector<std::string> found;
    std::string where = fmt::format("{} at {}x{}{}: ", loader_->currentName(), width, height,
                                    banner > 0.0f ? " under a banner" : "");
    std::vector<const UiElement*> buttons;
    for (const UiElement& e : elements) {
      if ((e.kind == UiElement::Kind::Button || e.kind == UiElement::Kind::DriveButton) &&
          e.interactable && !e.overlay)
        buttons.push_back(&e);
      for (const std::string& line : e.lines)
        if (char32_t c = undrawable(line))
          found.push_back(fmt::format("{}'{}' on {} has a character the font lacks (U+{:04X})",
                                      where, line, e.object.path(), static_cast<uint32_t>(c)));
      for (const std::string& line : e.lines)
        if (font_.width(line, e.fontPixels) > e.content.w + 1.0f)
          found.push_back(where + "'" + line + "' runs out of " + e.object.path());
      float textHeight = static_cast<float>(e.lines.size()) * e.fontPixels * UiLayout::kLineSpacing;
      if (!e.lines.empty() && textHeight > e.content.h + 1.0f)
        found.push_back(where + "the text of " + e.object.path() + " runs out of its height");
    }
    // A button under a later framed panel (a modal dialog) is out of reach, as it should be; one
    // that another button covers, or that overlaps another within reach, is a fault, and so is
    // one that a panel of its own dialog covers (a part of the dialog laid over another).
    auto descends = [](SceneObject o, SceneObject from) {
      for (; o.isSet(); o = o.parent())
        if (o == from) return true;
      return false;
    };
    auto framed = [&](SceneObject o) {
      for (const UiElement& e : elements)
        if (e.object == o) return e.kind == UiElement::Kind::Panel && e.background.has_value();
      return false;
    };
    // The later framed panels that are not the button's own; `inside` tells whether each lies
    // within a framed panel the button lies in too.
    auto laterPanels = [&](const UiElement* b, auto each) {
      for (const UiElement* e = b + 1; e != elements.data() + elements.size(); ++e) {
        if (e->kind != UiElement::Kind::Panel || !e->background || descends(b->object, e->object))
          continue;
        bool inside = false;
        for (SceneObject o = b->object.parent(); o.isSet() && !inside; o = o.parent())
          inside = framed(o) && descends(e->object, o);
        if (each(*e, inside)) return true;
      }
      return false;
    };
    auto underModal = [&](const UiElement* b) {
      float x = b->rect.x + b->rect.w / 2.0f;
      float y = b->rect.y + b->rect.h / 2.0f;
      return laterPanels(b, [&](const UiElement& e, bool inside) {
        if (!e.rect.contains(x, y)) return false;
        if (inside) found.push_back(where + e.object.path() + " covers " + b->object.path());
        return true;
      });
    };
    std::vector<const UiElement*> reachable;
    for (const UiElement* b : buttons) {
      if (underModal(b)) continue;
      const UiElement* hit =
          UiLayout::controlAt(elements, b->rect.x + b->rect.w / 2.0f, b->rect.y + b->rect.h / 2.0f);
      if (hit == b) {
        reachable.push_back(b);
        // A dialog lying over part of a button a finger can still reach hides what it shows.
        laterPanels(b, [&](const UiElement& e, bool) {
          if (overlap(e.rect, b->rect))
            found.push_back(where + e.object.path() + " lies over part of " + b->object.path());
          return false;
        });
      } else if (hit != nullptr) {
        found.push_back(where + hit->object.path() + " covers " + b->object.path());
      }
    }
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t k = i + 1; k < reachable.size(); ++k)
        if (overlap(reachable[i]->rect, reachable[k]->rect))
          found.push_back(where + reachable[i]->object.path() + " overlaps " +
                          reachable[k]->object.path());
    return found;
  }

  FontAtlas font_ = FontAtlas::loadDefault();
};

}  // namespace

TEST_F(ShippedScreensTest, NoButtonsOverlapAndNoTextOverflowsOnAnyScreen) {
  std::vector<std::string> found;
  for (const SceneEntry& scene : loadBuildList(content_, registry_).scenes) {
    start(scene.name);
    steps(2);
    // A level as it opens, with its objective, as it is driven once that is accepted, and
    // paused.
    for (int stage = 0; stage < 3; ++stage) {
      if (stage > 0) {
        SceneObject next = world_.findPath(stage == 1 ? "HUD/Objective/OK" : "HUD/PauseButton");
        if (!next.isSet() || !next.activeInHierarchy()) break;
        world_.click(next);
        steps(2);
      }
      // Without a banner and under one along the top (the menus show one; it stays up).
      for (auto [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{1024.0f, 768.0f}})
        for (float banner : {0.0f, kBanner * std::min(w / 1280.0f, h / 720.0f)}) {
          std::vector<std::string> f = faults(w, h, banner);
          found.insert(found.end(), f.begin(), f.end());
        }
    }
  }
  EXPECT_THAT(found, ::testing::IsEmpty());
}

TEST_F(ShippedScreensTest, TheCheckFindsButtonsThatOverlapOrHideAndALabelTooLong) {
  start("Main Menu");
  // Each on a layer of its own, so that the layout does not line them up: Two and Three
  // overlap by a quarter; Four lies exactly on One.
  struct Placed {
    const char* name;
    float x;
  } placed[] = {{"One", 10}, {"Two", 400}, {"Three", 550}, {"Four", 10}};
  for (const Placed& p : placed) {
    SceneObject layer = world_.createObject(std::string("Layer") + p.name);
    world_.components(layer)->set(RectData{"stretch", {}, {}, {}});
    SceneObject b = world_.createObject(p.name, layer);
    world_.components(b)->set(ButtonData{true, p.x == 10 ? std::string(60, 'W') : "Go \u2794"});
    world_.components(b)->set(RectData{"top-left", {p.x, -10, 0}, {200, 56, 0}, {}});
  }
  EXPECT_THAT(
      faults(1280.0f, 720.0f, 0.0f),
      ::testing::IsSupersetOf({::testing::HasSubstr("LayerTwo/Two overlaps LayerThree/Three"),
                               ::testing::HasSubstr("LayerFour/Four covers LayerOne/One"),
                               ::testing::HasSubstr("runs out of LayerOne/One"),
                               ::testing::HasSubstr("the font lacks (U+2794)")}));
}
