#pragma once

#include "platform/ScriptType.hpp"
#include "props/SliderClip.hpp"

// Scrubs the clip "UpAnim" with a slider.
class animslider1 : public SliderClip {
 public:
  animslider1() : SliderClip("UpAnim") {}

  static void describe(TypeBuilder<animslider1>& t) {
    t.field("slider", static_cast<Slider animslider1::*>(&animslider1::slider),
            FieldRule::mustSet());
  }
};
