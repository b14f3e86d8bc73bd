#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SceneObject.hpp"

// Widget state as the engine keeps it on an object. Scripts reach it through the handles
// below, which look the state up on every use, so a destroyed widget is never touched.
struct TextData {
  std::string text;
};

struct ImageData {
  float fillAmount = 1.0f;
  // Red, green, blue, alpha in 0..1; unset draws in the theme's fill colour.
  std::optional<std::array<float, 4>> color;
};

struct ButtonData {
  bool interactable = true;
  // Shown when the button carries no Text of its own.
  std::string label;
};

struct SliderData {
  float value = 0.0f;
};

// A handle to one engine component of an object; kind-checked at every use.
template <class Data, ComponentKind Kind>
class ComponentHandle {
 public:
  static constexpr ComponentKind kind = Kind;

  ComponentHandle() = default;
  explicit ComponentHandle(SceneObject object) : object_(object) {}

  SceneObject object() const { return object_; }
  bool exists() const { return object_.hasComponent(Kind); }

 protected:
  // Null (after one log line) when the object is gone or lacks the component.
  Data* data() const {
    ObjectSpace* space = object_.space();
    if (space == nullptr) return nullptr;
    auto* d = static_cast<Data*>(space->component(object_.id(), Kind));
    if (d == nullptr) space->reportMissing(object_.id(), Kind);
    return d;
  }

 private:
  SceneObject object_;
};

class TextLabel : public ComponentHandle<TextData, ComponentKind::Text> {
 public:
  using ComponentHandle::ComponentHandle;
  std::string text() const;
  void setText(std::string_view text) const;
};

class Image : public ComponentHandle<ImageData, ComponentKind::Image> {
 public:
  using ComponentHandle::ComponentHandle;
  float fillAmount() const;
  // Clamped into 0..1 on every write.
  void setFillAmount(float amount) const;
};

class Button : public ComponentHandle<ButtonData, ComponentKind::Button> {
 public:
  using ComponentHandle::ComponentHandle;
  bool interactable() const;
  void setInteractable(bool interactable) const;
};

class Slider : public ComponentHandle<SliderData, ComponentKind::Slider> {
 public:
  using ComponentHandle::ComponentHandle;
  float value() const;
  // Clamped into 0..1.
  void setValue(float value) const;
};

// Clamps into 0..1; NaN becomes 0 so a gauge never holds a value no comparison can order.
float clamp01(float v);
