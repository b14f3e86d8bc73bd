/*
 * Describes the SoundCue component: which sound, on which change, how loud. Both name lists follow
 * the order of their enums, CueSound and CueWhen, and must change with them.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/SoundData.hpp"

const ComponentKind& SoundCueKind() {
  static const ComponentKind kind =
      KindBuilder<SoundCueData>("SoundCue", KindSystem::Audio)
          .choice("cue", &SoundCueData::cue, {"coin", "success", "failure", "crash", "click"})
          .choice("when", &SoundCueData::when, {"shown", "hidden"})
          .number("gain", &SoundCueData::gain, {}, {Range::Low::AtLeast, 0.0f, 1.0f, false})
          .build();
  return kind;
}
