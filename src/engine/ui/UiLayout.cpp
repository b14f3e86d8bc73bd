/*
 * Lays out the world's active widgets as a flat list of elements with pixel rectangles, and finds
 * which element of such a list lies under a point. The layout runs in three steps for each widget
 * tree: `node` copies the components into a tree, `measure` sizes it from the children up, and
 * `place` gives out positions from the root down. A parent is added to the list before its
 * children, so later elements lie on top, and the two searches rely on this by walking the list
 * from its end.
 */
#include "engine/ui/UiLayout.hpp"

#include <algorithm>
#include <map>

#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/Kinds.hpp"
#include "engine/kinds/RenderData.hpp"

namespace {

// Sizes on the reference screen.
constexpr float kGap = 12.0f;
// Used inside a framed panel's border and on both sides of a button's text.
constexpr float kPad = 20.0f;
constexpr float kButtonHeight = 56.0f;
// Gives way when the space on offer is narrower, so a button in a tight cell shrinks below it.
constexpr float kButtonMinWidth = 240.0f;
constexpr float kBarWidth = 320.0f;
constexpr float kBarHeight = 22.0f;
constexpr float kJoystickSize = 160.0f;
constexpr float kWheelSize = 220.0f;
constexpr float kDriveButtonSize = 120.0f;
constexpr float kTextPixels = 28.0f;
constexpr float kLabelPixels = 26.0f;
constexpr float kIconPixels = 60.0f;      // a drive button's label of one sign, an arrow
constexpr float kBarLabelPixels = 20.0f;  // at most: less in a bar too thin for it
constexpr float kSignShare = 0.8f;        // of an image's height, for a label of one sign
constexpr int kGridColumns = 5;
constexpr int kGridAtLeast = 5;
constexpr UiColor kPanelColor{0.10f, 0.12f, 0.16f, 1.0f};

std::optional<RectData> rectOf(const ObjectComponents& c) {
  const RectData* r = c.get<RectData>();
  return r ? std::optional<RectData>(*r) : std::nullopt;
}

// One character (a sign such as an arrow) rather than a word.
bool oneCharacter(std::string_view utf8) {
  int count = 0;
  // Continuation bytes in UTF-8 have the top bits 10 and are skipped, so a three-byte arrow counts
  // as one character. Empty text counts zero and is no sign.
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count == 1;
}

// Decides where `visit` stops looking through 3D objects. Everything active below such an object
// is then laid out as part of its tree, whether or not it would pass this test itself.
bool isWidget(const ObjectComponents& c) {
  return usesSystem(c, KindSystem::Ui) || c.has<JoystickData>() || c.has<SteeringWheelData>() ||
         c.has<DriveButtonData>();
}

// One widget's data copied from the world, together with its children, so that measuring and
// placing need no more component lookups.
struct Node {
  enum class Flow { Column, Row, Grid };
  ObjectId id;
  UiElement::Kind kind = UiElement::Kind::Panel;
  std::optional<RectData> rect;
  std::string text;
  float fontPixels = 0.0f;
  float amount = 0.0f;
  float stickX = 0.0f;
  float stickY = 0.0f;
  std::optional<UiColor> fill;
  bool interactable = true;
  // Has a border of padding, and the panel colour when its rectangle names no colour.
  bool framed = false;
  Flow flow = Flow::Column;
  std::vector<Node> children;
  // Measured, in pixels.
  std::vector<std::string> lines;
  // `ownW` and `ownH` are the widget's own content, such as its text; `flowW` and `flowH` are the
  // block of children that follow one another. `w` and `h` are the whole box, padding included.
  float ownW = 0.0f;
  float ownH = 0.0f;
  float flowW = 0.0f;
  float flowH = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

class Builder {
 public:
  Builder(const World& world, float width, float height, const TextWidth& textWidth, float topInset)
      : world_(world),
        screen_{0.0f, 0.0f, width, height},
        topInset_(topInset),
        s_(std::min(width / UiLayout::kReferenceWidth, height / UiLayout::kReferenceHeight)),
        textWidth_(textWidth) {}

  // Starts from the objects without a parent, which share one set of edge shifts. The list is
  // moved out at the end, so a `Builder` serves for one run.
  std::vector<UiElement> run() {
    std::map<std::string, float> edgeShift = topEdges(screen_);
    for (const SceneObject& o : world_.objects())
      if (world_.parent(o.id()).generation == 0) visit(o.id(), edgeShift);
    return std::move(out_);
  }

 private:
  // Finds the widget trees below 3D objects.
  // Widget trees that are siblings below one 3D object line up on the screen's edges as
  // siblings in one widget do.
  void visit(ObjectId id, std::map<std::string, float>& edgeShift) {
    // An inactive object hides everything below it, since the walk goes no deeper.
    if (!world_.activeSelf(id)) return;
    const ObjectComponents* c = world_.componentsOf(id);
    if (c != nullptr && isWidget(*c)) {
      Node root = node(id);
      measure(root, screen_.w);
      // A root without a rectangle of its own covers the whole screen and takes no part in the
      // lining up.
      place(root, root.rect ? stacked(root, anchored(root, screen_), edgeShift) : screen_, false);
      return;
    }
    std::map<std::string, float> childShift;
    for (int i = 0, n = world_.childCount(id); i < n; ++i)
      visit(world_.child(id, i), childShift);
  }

  // Siblings on the same edge line up away from it instead of covering each other.
  UiRect stacked(const Node& n, UiRect at, std::map<std::string, float>& edgeShift) const {
    const std::string& a = n.rect->anchor;
    if (a == "stretch" || a == "center") return at;
    // An anchor not met before starts at 0. With a scale of 1, a box 50 high at "top-right" leaves
    // a shift of 62, so the next one there starts 62 lower. Each anchor name has its own shift, so
    // "top" and "top-right" do not push each other.
    float& shift = edgeShift[a];
    bool vertical = a.find("top") != std::string::npos || a.find("bottom") != std::string::npos;
    // Boxes at the bottom pile upwards and those at "right" go leftwards, so they stay on the
    // screen's side of the edge.
    bool backwards = a.find("bottom") != std::string::npos || a == "right";
    (vertical ? at.y : at.x) += backwards ? -shift : shift;
    shift += (vertical ? at.h : at.w) + kGap * s_;
    return at;
  }

  Node node(ObjectId id) {
    Node n;
    n.id = id;
    const ObjectComponents* found = world_.componentsOf(id);
    // Without components it stays a plain panel with no children, and the walk ends here.
    if (found == nullptr) return n;
    const ObjectComponents& c = *found;
    n.rect = rectOf(c);
    // The order of these tests picks the kind when an object has several components. Buttons and
    // drive buttons come before text because text on them is their label, not a widget of its own.
    if (c.get<ButtonData>()) {
      n.kind = UiElement::Kind::Button;
      n.text = c.get<TextData>()                     ? c.get<TextData>()->text
               : !c.get<ButtonData>()->label.empty() ? c.get<ButtonData>()->label
                                                     : world_.name(id);
      n.fontPixels = kLabelPixels * s_;
      n.interactable = c.get<ButtonData>()->interactable;
    } else if (c.get<DriveButtonData>()) {
      // Its text is its label, as for a button.
      n.kind = UiElement::Kind::DriveButton;
      n.text = c.get<TextData>() ? c.get<TextData>()->text : world_.name(id);
      n.fontPixels = (oneCharacter(n.text) ? kIconPixels : kLabelPixels) * s_;
      n.amount = c.get<DriveButtonData>()->held ? 1.0f : 0.0f;
    } else if (c.get<TextData>()) {
      n.kind = UiElement::Kind::Text;
      n.text = c.get<TextData>()->text;
      n.fontPixels = kTextPixels * s_;
    } else if (c.get<ImageData>()) {
      n.kind = UiElement::Kind::Image;
      n.amount = c.get<ImageData>()->fillAmount;
      if (const auto& rgba = c.get<ImageData>()->color)
        n.fill = UiColor{(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]};
      if (!c.get<ImageData>()->label.empty()) {
        // Goes straight into the lines, as `measure` does not wrap an image's label; its font size
        // waits until the image's height is known.
        n.lines = {c.get<ImageData>()->label};
      }
    } else if (c.get<SliderData>()) {
      n.kind = UiElement::Kind::Slider;
      n.amount = c.get<SliderData>()->value;
    } else if (c.get<JoystickData>()) {
      n.kind = UiElement::Kind::Joystick;
      n.stickX = c.get<JoystickData>()->horizontal;
      n.stickY = c.get<JoystickData>()->vertical;
    } else if (c.get<SteeringWheelData>()) {
      n.kind = UiElement::Kind::Wheel;
      n.amount = c.get<SteeringWheelData>()->turn;
    }
    for (int i = 0, k = world_.childCount(id); i < k; ++i) {
      ObjectId child = world_.child(id, i);
      // Looking at the child alone is enough, because the walk only reaches it through active
      // parents.
      if (world_.activeSelf(child)) n.children.push_back(node(child));
    }
    n.framed = n.rect && n.rect->anchor != "stretch" && !n.children.empty();
    if (n.rect && (n.rect->anchor == "top" || n.rect->anchor == "bottom")) {
      n.flow = Node::Flow::Row;
    } else {
      // Only children without a rectangle count, as the others are placed by their anchor. Five
      // buttons and nothing else make a grid; four buttons, or five and a text, stay a column.
      int buttons = 0;
      int others = 0;
      for (const Node& ch : n.children) {
        if (ch.rect) continue;
        ++(ch.kind == UiElement::Kind::Button ? buttons : others);
      }
      if (buttons >= kGridAtLeast && others == 0) n.flow = Node::Flow::Grid;
    }
    return n;
  }

  // Fills each line with as many words as fit. A single word wider than the line is kept whole on
  // its own line, and empty text gives one empty line, so the result is never empty.
  std::vector<std::string> wrap(const std::string& text, float px, float width) const {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(at, end - at);
      std::string tried = line.empty() ? word : line + " " + word;
      if (!line.empty() && textWidth_(tried, px) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      // Steps over the space; after the last word this is past the end of the text, which stops
      // the loop.
      at = end + 1;
    }
    lines.push_back(line);
    return lines;
  }

  // A child follows its siblings only when it has no rectangle. A button's children never do: they
  // are drawn over the button and must not make it grow.
  bool inFlow(const Node& parent, const Node& child) const {
    return !child.rect && parent.kind != UiElement::Kind::Button;
  }

  // Sizes a widget from the width on offer, children included. The flow sizes are added up from
  // zero, so it must run just once per node, and before `place`, which reads the results.
  void measure(Node& n, float available) {
    float pad = n.framed ? kPad * s_ : 0.0f;
    switch (n.kind) {
      case UiElement::Kind::Button: {
        float textSpace = std::max(available - 2.0f * kPad * s_, 1.0f);
        n.lines = wrap(n.text, n.fontPixels, textSpace);
        float widest = 0.0f;
        for (const auto& l : n.lines)
          widest = std::max(widest, textWidth_(l, n.fontPixels));
        // At a scale of 1, text 300 wide makes a button of 340, short text one of 240, and either
        // is cut to the available width.
        n.ownW = std::min(std::max(kButtonMinWidth * s_, widest + 2.0f * kPad * s_), available);
        n.ownH = std::max(
            kButtonHeight * s_,
            static_cast<float>(n.lines.size()) * n.fontPixels * UiLayout::kLineSpacing + kGap * s_);
        break;
      }
      case UiElement::Kind::Text: {
        n.lines = wrap(n.text, n.fontPixels, std::max(available - 2.0f * pad, 1.0f));
        n.ownW = 0.0f;
        for (const auto& l : n.lines)
          n.ownW = std::max(n.ownW, textWidth_(l, n.fontPixels));
        n.ownH = static_cast<float>(n.lines.size()) * n.fontPixels * UiLayout::kLineSpacing;
        break;
      }
      case UiElement::Kind::Image:
      case UiElement::Kind::Slider:
        n.ownW = std::min(kBarWidth * s_, available);
        n.ownH = kBarHeight * s_;
        break;
      case UiElement::Kind::Joystick:
        n.ownW = n.ownH = kJoystickSize * s_;
        break;
      case UiElement::Kind::Wheel:
        n.ownW = n.ownH = kWheelSize * s_;
        break;
      case UiElement::Kind::DriveButton:
        n.lines = {n.text};
        n.ownW = n.ownH = kDriveButtonSize * s_;
        break;
      case UiElement::Kind::Panel:
        break;
    }
    // Both sides must be above zero for the size to count. It then replaces the measured size,
    // even if the content is larger.
    bool sized = n.rect && n.rect->size.x > 0.0f && n.rect->size.y > 0.0f;
    float inner = (sized ? n.rect->size.x * s_ : available) - 2.0f * pad;
    float gap = kGap * s_;
    float widest = 0.0f;
    float tallest = 0.0f;
    int flowing = 0;
    for (const Node& ch : n.children)
      if (inFlow(n, ch)) ++flowing;
    // A row or a grid shares its width between its cells rather than run off the screen.
    int across = n.flow == Node::Flow::Row    ? flowing
                 : n.flow == Node::Flow::Grid ? std::min(flowing, kGridColumns)
                                              : 1;
    // Five cells in 1000 pixels with gaps of 12 get (1000 - 48) / 5 = 190.4 each.
    float cell = across > 1 ? (inner - static_cast<float>(across - 1) * gap) / across : inner;
    int count = 0;
    for (Node& ch : n.children) {
      // A child with its own rectangle is offered the width without the padding taken off, because
      // `anchored` places it in the parent's full rectangle.
      measure(ch, inFlow(n, ch) ? cell : (sized ? n.rect->size.x * s_ : available));
      if (!inFlow(n, ch)) continue;
      ++count;
      widest = std::max(widest, ch.w);
      tallest = std::max(tallest, ch.h);
      if (n.flow == Node::Flow::Row) {
        n.flowW += ch.w + (count > 1 ? gap : 0.0f);
        n.flowH = tallest;
      } else if (n.flow == Node::Flow::Column) {
        n.flowW = widest;
        n.flowH += ch.h + (count > 1 ? gap : 0.0f);
      }
    }
    if (n.flow == Node::Flow::Grid && count > 0) {
      int columns = std::min(count, kGridColumns);
      // Rounds up: seven buttons give (7 + 4) / 5 = 2 rows. With cells 190 by 56 and gaps of 12,
      // the block is 5 * 190 + 48 = 998 wide and 2 * 56 + 12 = 124 high.
      int rows = (count + kGridColumns - 1) / kGridColumns;
      n.flowW = static_cast<float>(columns) * widest + static_cast<float>(columns - 1) * gap;
      n.flowH = static_cast<float>(rows) * tallest + static_cast<float>(rows - 1) * gap;
    }
    if (sized) {
      n.w = n.rect->size.x * s_;
      n.h = n.rect->size.y * s_;
    } else {
      n.w = std::max(n.ownW, n.flowW) + 2.0f * pad;
      // The gap is added only when there is something on both sides of it.
      n.h = n.ownH + (n.ownH > 0.0f && n.flowH > 0.0f ? gap : 0.0f) + n.flowH + 2.0f * pad;
    }
    // A bar's label fits the bar; a sign alone (the flying "$") fills its square.
    if (n.kind == UiElement::Kind::Image && !n.lines.empty())
      n.fontPixels = oneCharacter(n.lines.front())
                         ? n.h * kSignShare / UiLayout::kLineSpacing
                         : std::min(kBarLabelPixels * s_, n.h / UiLayout::kLineSpacing);
  }

  // A child's rectangle by its `Rect` inside the parent's.
  UiRect anchored(const Node& n, const UiRect& p) const {
    // An anchor that names no side on an axis is centred on it: "left" is centred up and down,
    // "center" both ways. In a parent 1000 wide at a scale of 1, a child 200 wide starts at 12 for
    // "left", 400 when centred and 788 for "right".
    const std::string& a = n.rect->anchor;
    float m = kGap * s_;
    UiRect r{0.0f, 0.0f, n.w, n.h};
    if (a == "stretch") {
      r = p;
      if (n.rect->size.x > 0.0f && n.rect->size.y > 0.0f)
        r = {p.x + (p.w - n.w) / 2.0f, p.y + (p.h - n.h) / 2.0f, n.w, n.h};
    } else {
      bool left = a == "left" || a == "top-left" || a == "bottom-left";
      bool right = a == "right" || a == "top-right" || a == "bottom-right";
      bool top = a == "top" || a == "top-left" || a == "top-right";
      bool bottom = a == "bottom" || a == "bottom-left" || a == "bottom-right";
      r.x = left ? p.x + m : right ? p.x + p.w - n.w - m : p.x + (p.w - n.w) / 2.0f;
      r.y = top ? p.y + m : bottom ? p.y + p.h - n.h - m : p.y + (p.h - n.h) / 2.0f;
    }
    r.x += n.rect->position.x * s_;
    // Positions count upwards while screen y grows downwards, hence the minus.
    r.y -= n.rect->position.y * s_;
    return r;
  }

  // Adds the element for `n` at `r`, then its children. `overlay` marks what is drawn on a button
  // and is handed down, so the searches skip the whole subtree.
  void place(const Node& n, const UiRect& r, bool overlay) {
    UiElement e;
    // The handle wants a world it may change; nothing is changed through it here.
    e.object = SceneObject(const_cast<World*>(&world_), n.id);
    e.kind = n.kind;
    e.rect = r;
    float pad = n.framed ? kPad * s_ : 0.0f;
    // With children flowing below, the widget's own content keeps only the strip at the top;
    // otherwise it has the whole rectangle.
    e.content = n.flowH > 0.0f && n.ownH > 0.0f
                    ? UiRect{r.x + pad, r.y + pad, r.w - 2.0f * pad, n.ownH}
                    : r;
    e.lines = n.lines;
    e.fontPixels = n.fontPixels;
    e.amount = n.amount;
    e.stickX = n.stickX;
    e.stickY = n.stickY;
    e.fill = n.fill;
    e.interactable = n.interactable;
    e.overlay = overlay;
    // A coloured text box with nothing to say (a distance while there is no goal) is not drawn.
    bool blank = n.kind == UiElement::Kind::Text && n.text.empty() && n.children.empty();
    // The background is more than paint: in `buttonAt` and `controlAt` it also stops a press from
    // reaching what lies behind.
    if (n.rect && n.rect->color && !blank) {
      const auto& rgba = *n.rect->color;
      e.background = UiColor{rgba[0], rgba[1], rgba[2], rgba[3]};
    } else if (n.framed) {
      e.background = kPanelColor;
    }
    // Must come before the children are placed, as the order in the list is the order from back to
    // front. `e` is moved from here on and must not be read again.
    out_.push_back(std::move(e));

    float gap = kGap * s_;
    UiRect area{r.x + pad, r.y + pad, r.w - 2.0f * pad, r.h - 2.0f * pad};
    // The flow sits under the element's own content, else in the middle of the area.
    float top = n.ownH > 0.0f ? area.y + n.ownH + gap : area.y + (area.h - n.flowH) / 2.0f;
    float left = area.x + (area.w - n.flowW) / 2.0f;
    float widest = 0.0f;
    float tallest = 0.0f;
    for (const Node& ch : n.children) {
      widest = std::max(widest, ch.w);
      tallest = std::max(tallest, ch.h);
    }
    int index = 0;
    // Each parent lines up its own children from fresh shifts, so they do not push boxes inside
    // another parent.
    std::map<std::string, float> edgeShift = topEdges(r);
    for (const Node& ch : n.children) {
      if (n.kind == UiElement::Kind::Button && !ch.rect) {
        // Covers the button exactly, and as an overlay leaves the press to the button underneath.
        place(ch, r, true);
      } else if (ch.rect) {
        place(ch, stacked(ch, anchored(ch, r), edgeShift), overlay);
      } else if (n.flow == Node::Flow::Row) {
        place(ch, {left, top + (n.flowH - ch.h) / 2.0f, ch.w, ch.h}, overlay);
        left += ch.w + gap;
      } else if (n.flow == Node::Flow::Column) {
        place(ch, {area.x + (area.w - ch.w) / 2.0f, top, ch.w, ch.h}, overlay);
        top += ch.h + gap;
      } else {
        // Counts only the children in the grid, row by row: index 6 lands in column 1 of row 1.
        // Each cell has the same size, whatever the child measured.
        int col = index % kGridColumns;
        int row = index / kGridColumns;
        place(ch,
              {left + static_cast<float>(col) * (widest + gap),
               top + static_cast<float>(row) * (tallest + gap), widest, tallest},
              overlay);
        ++index;
      }
    }
  }

  // Where lining up along the top edges starts inside `r`: below the taken strip when `r`
  // reaches the top of the screen.
  std::map<std::string, float> topEdges(const UiRect& r) const {
    std::map<std::string, float> shift;
    // With an inset of 80, a rectangle at the screen's top starts at 80, one 30 lower at 50, and
    // one 100 lower has nothing to avoid.
    float taken = topInset_ - (r.y - screen_.y);
    if (taken > 0.0f)
      for (const char* edge : {"top", "top-left", "top-right"})
        shift[edge] = taken;
    return shift;
  }

  // This and `textWidth_` are references, so both must outlive the builder.
  const World& world_;
  UiRect screen_;
  float topInset_;
  float s_;
  const TextWidth& textWidth_;
  std::vector<UiElement> out_;
};

}  // namespace

// Starts afresh on each call and keeps nothing, so the elements show the world as it was during
// the call.
std::vector<UiElement> UiLayout::build(const World& world, float width, float height,
                                       const TextWidth& textWidth, float topInset) {
  return Builder(world, width, height, textWidth, topInset).run();
}

// Gives the topmost button under the point, or null. A button that is not interactable is returned
// too, so the caller has to look at that flag. The pointer goes into `elements` and lasts only as
// long as that list stays unchanged.
const UiElement* UiLayout::buttonAt(const std::vector<UiElement>& elements, float x, float y) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->overlay || !it->rect.contains(x, y)) continue;
    if (it->kind == UiElement::Kind::Button) return &*it;
    // Something with a background covers the buttons behind it; a widget without one lets the
    // search go on.
    if (it->background) return nullptr;
  }
  return nullptr;
}

// Walks the list as `buttonAt` does but stops at whichever control is on top, so a slider lying
// over a button gets the press instead of it.
const UiElement* UiLayout::controlAt(const std::vector<UiElement>& elements, float x, float y) {
  using K = UiElement::Kind;
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->overlay || !it->rect.contains(x, y)) continue;
    if (it->kind == K::Button || it->kind == K::Slider || it->kind == K::Joystick ||
        it->kind == K::Wheel || it->kind == K::DriveButton)
      return &*it;
    if (it->background) return nullptr;
  }
  return nullptr;
}
