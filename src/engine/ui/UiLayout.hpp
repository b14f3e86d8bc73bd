#pragma once

// Widget layout over the 3D view.
//
// Must: give every active widget object (Text, Image, Button, Slider, Joystick, SteeringWheel,
// DriveButton, or a `Rect`)
// and every object below one a rectangle on the screen, so that each shipped screen is usable
// whether or not its objects carry a `Rect`; say which button a pointer at a point presses.
//
// Assumes: sizes in scene files are in units of a 1280 x 720 reference screen, scaled to the
// window by the smaller of the two ratios; y grows downwards on the screen and upwards in a
// `Rect`'s position, as scene authors think of it.
//
// Algorithm: measure top-down with the width each parent offers (text wraps to it), then place:
// a child with a `Rect` by its anchor inside its parent (siblings on one edge line up away from
// it); the others flow in their parent, a column by default, a row sharing the width of a bar
// anchored to the top or bottom edge, and rows of up to five in a container of nothing but five
// or more buttons; a button's own children lie over it. Elements come out in scene order, so
// later ones draw on top and take the pointer first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/World.hpp"

struct UiColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

struct UiRect {
  float x = 0.0f;  // left edge, pixels
  float y = 0.0f;  // top edge, pixels
  float w = 0.0f;
  float h = 0.0f;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct UiElement {
  enum class Kind { Panel, Text, Image, Button, Slider, Joystick, Wheel, DriveButton };
  SceneObject object;
  Kind kind = Kind::Panel;
  UiRect rect;
  // Where the element's own text goes: above its children when it has any.
  UiRect content;
  // Drawn behind the content: a `Rect`'s colour, or the default of a framed panel.
  std::optional<UiColor> background;
  // Text, or a button's or an image's label, wrapped to the rectangle.
  std::vector<std::string> lines;
  float fontPixels = 0.0f;
  // An image's fill amount or a slider's value, 0..1; a wheel's turn, -1..1; 1 for a held
  // drive button.
  float amount = 0.0f;
  // A stick's deflection, each -1..1 (y up).
  float stickX = 0.0f;
  float stickY = 0.0f;
  // An image's own fill colour, when its scene gives one.
  std::optional<UiColor> fill;
  bool interactable = true;
  // Lies over a button (a lock or a marker) rather than taking space of its own.
  bool overlay = false;
};

// The width of a line of text at a font size in pixels.
using TextWidth = std::function<float(std::string_view text, float pixels)>;

class UiLayout {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  // Line height over font size.
  static constexpr float kLineSpacing = 1.3f;

  // Every active widget object of the world in scene order, placed on a screen of the size.
  // `topInset` pixels along the top edge are taken (a banner ad): what lines up along the top
  // of the screen starts below them; the rest of the screen is laid out as without.
  static std::vector<UiElement> build(const World& world, float width, float height,
                                      const TextWidth& textWidth, float topInset = 0.0f);
  // The topmost element that takes the pointer at a point: a button, or a framed panel that
  // keeps clicks from what lies beneath it (null then, as for empty space).
  static const UiElement* buttonAt(const std::vector<UiElement>& elements, float x, float y);
  // The same for anything a pointer may hold: a button, a slider, a stick, a steering wheel or
  // a drive button.
  static const UiElement* controlAt(const std::vector<UiElement>& elements, float x, float y);
};
