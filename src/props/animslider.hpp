#pragma once

#include "platform/ScriptType.hpp"
#include "props/SliderClip.hpp"

// Scrubs the clip "UpDownn" with a slider.
class animslider : public SliderClip {
 public:
  animslider() : SliderClip("UpDownn") {}

  static void describe(TypeBuilder<animslider>& t) {
    t.field("slider", static_cast<Slider animslider::*>(&animslider::slider), FieldRule::mustSet());
  }
};
