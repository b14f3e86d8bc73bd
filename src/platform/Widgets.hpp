#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SceneObject.hpp"

// Widget state as the engine keeps it on an object. Scripts reach it through the handles
// below, which look the state up on every use, so a destroyed widget is never touched.
struct TextData {
  static constexpr std::string_view kComponentName = "Text";
  std::string text;
};

struct ImageData {
  static constexpr std::string_view kComponentName = "Image";
  float fillAmount = 1.0f;
  // Red, green, blue, alpha in 0..1; unset draws in the theme's fill colour.
  std::optional<std::array<float, 4>> color;
  // Drawn over the bar, so a gauge says what it measures.
  std::string label;
};

struct ButtonData {
  static constexpr std::string_view kComponentName = "Button";
  bool interactable = true;
  // Shown when the button carries no Text of its own.
  std::string label;
};

struct SliderData {
  static constexpr std::string_view kComponentName = "Slider";
  float value = 0.0f;
};

// A handle to one engine component of an object; kind-checked at every use.
template <class Data>
class ComponentHandle {
 public:
  using DataType = Data;

  ComponentHandle() = default;
  explicit ComponentHandle(SceneObject object) : object_(object) {}

  SceneObject object() const { return object_; }
  bool exists() const { return object_.hasComponent(componentType<Data>()); }

 protected:
  // Null (after one log line) when the object is gone or lacks the component.
  Data* data() const {
    ObjectSpace* space = object_.space();
    if (space == nullptr) return nullptr;
    auto* d = static_cast<Data*>(space->component(object_.id(), componentType<Data>()));
    if (d == nullptr) space->reportMissing(object_.id(), componentType<Data>());
    return d;
  }
  // After a write to a setting that a system mirrors only when told.
  void edited() const {
    if (ObjectSpace* space = object_.space()) space->noteEdit(object_.id());
  }

 private:
  SceneObject object_;
};

class TextLabel : public ComponentHandle<TextData> {
 public:
  using ComponentHandle::ComponentHandle;
  std::string text() const;
  void setText(std::string_view text) const;
};

class Image : public ComponentHandle<ImageData> {
 public:
  using ComponentHandle::ComponentHandle;
  float fillAmount() const;
  // Clamped into 0..1 on every write.
  void setFillAmount(float amount) const;
};

class Button : public ComponentHandle<ButtonData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool interactable() const;
  void setInteractable(bool interactable) const;
};

class Slider : public ComponentHandle<SliderData> {
 public:
  using ComponentHandle::ComponentHandle;
  float value() const;
  // Clamped into 0..1.
  void setValue(float value) const;
};

// Clamps into 0..1; NaN becomes 0 so a gauge never holds a value no comparison can order.
float clamp01(float v);
