// A slider-scrubbed clip.
//
// At begin the clip player on the component's own object plays the clip at speed 0, so it
// holds still; every frame the slider's value (0..1) becomes the clip's normalised time, which
// the engine's clip player turns into the object's pose in the same frame. An object without
// a clip player or without the clip is a scene-data fault: said once, then nothing happens.

#include "props/SliderClip.hpp"

#include <string>

void SliderClip::OnBegin() {
  anim = ClipPlayer(object());
  if (!anim.exists() || !anim.hasClip(clip_)) {
    log("props: '" + object().name() + "' has no clip player with the clip '" + std::string(clip_) +
        "'");
    ready_ = false;
    return;
  }
  ready_ = true;
  anim.play(clip_);
  anim.setSpeed(clip_, 0.0f);
}

void SliderClip::OnFrame() {
  if (ready_) anim.setNormalizedTime(clip_, slider.value());
}
