#pragma once

#include "platform/ScriptType.hpp"
#include "props/SliderClip.hpp"

// Scrubs the clip "Nos" with a slider.
class animslider2 : public SliderClip {
 public:
  animslider2() : SliderClip("Nos") {}

  static void describe(TypeBuilder<animslider2>& t) {
    t.field("slider", static_cast<Slider animslider2::*>(&animslider2::slider),
            FieldRule::mustSet());
  }
};
