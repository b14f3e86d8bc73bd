/*
 * Describes the Siren component: the speed from which it counts as moving, and its gain.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/SoundData.hpp"

const ComponentKind& SirenKind() {
  static const ComponentKind kind =
      KindBuilder<SirenData>("Siren", KindSystem::Audio)
          .number("minSpeed", &SirenData::minSpeed, "m/s",
                  {Range::Low::AtLeast, 0.0f, std::nullopt, false})
          .number("gain", &SirenData::gain, {}, {Range::Low::AtLeast, 0.0f, 1.0f, false})
          .objectRules([](KindContext& c) {
            // An object rule, because it depends on what else the object declares, not on the
            // siren's own values.
            if (!c.declares("Vehicle"))
              c.fault("Siren", {}, "a siren sounds for a Vehicle on the same object; add one");
          })
          .build();
  return kind;
}
