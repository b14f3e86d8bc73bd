#pragma once

#include <string_view>

#include "platform/Animation.hpp"
#include "platform/GameScript.hpp"
#include "platform/Widgets.hpp"

// The shared behaviour of animslider, animslider1 and animslider2: one clip of the object's
// clip player held still and scrubbed by a slider.
class SliderClip : public GameScript {
 public:
  Slider slider;

  void OnBegin() override;
  void OnFrame() override;

 protected:
  explicit SliderClip(std::string_view clip) : clip_(clip) {}

 private:
  std::string_view clip_;
  ClipPlayer anim;
  // Set at OnBegin when the object has the clip; without it the frame step does nothing.
  bool ready_ = false;
};
