/*
 * Reads and writes widget state through data(), which is looked up anew on each call. When it
 * gives null, a getter returns an empty or zero value and a setter does nothing.
 */
#include "platform/Widgets.hpp"

#include <cmath>

float clamp01(float v) {
  // Both comparisons below are false for NaN, so without this test it would pass through
  // unchanged.
  if (std::isnan(v)) return 0.0f;
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

std::string TextLabel::text() const {
  auto* d = data();
  return d ? d->text : std::string();
}

void TextLabel::setText(std::string_view text) const {
  if (auto* d = data()) d->text = std::string(text);
}

float Image::fillAmount() const {
  auto* d = data();
  return d ? d->fillAmount : 0.0f;
}

void Image::setFillAmount(float amount) const {
  if (auto* d = data()) d->fillAmount = clamp01(amount);
}

bool Button::interactable() const {
  auto* d = data();
  return d && d->interactable;
}

void Button::setInteractable(bool interactable) const {
  if (auto* d = data()) d->interactable = interactable;
}

float Slider::value() const {
  auto* d = data();
  return d ? d->value : 0.0f;
}

void Slider::setValue(float value) const {
  if (auto* d = data()) d->value = clamp01(value);
}
