/*
 * Describes the SoundSource component: a lasting water or fire sound with a size, a gain and an
 * optional gauge. The object rules then check that what the sound depends on is really there.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/SoundData.hpp"

const ComponentKind& SoundSourceKind() {
  static const ComponentKind kind =
      KindBuilder<SoundSourceData>("SoundSource", KindSystem::Audio)
          .choice("sound", &SoundSourceData::sound, {"water", "fire"})
          .number("size", &SoundSourceData::size, {}, {Range::Low::AtLeast, 0.0f, 1.0f, false})
          .link("sizeFrom", &SoundSourceData::sizeFrom)
          .number("gain", &SoundSourceData::gain, {}, {Range::Low::AtLeast, 0.0f, 1.0f, false})
          .objectRules([](KindContext& c) {
            const SoundSourceData& d = *c.get<SoundSourceData>();
            // Only water needs an emitter; fire follows the object's active state and its size, so
            // it passes without one.
            if (d.sound == SourceSound::Water && !c.declares("ParticleEmitter"))
              c.fault("SoundSource", "sound",
                      "water is heard while a ParticleEmitter of the same object emits; add one");
            // Negative if there is no linked node; then size stands alone and no Image is needed.
            int gauge = c.linked("sizeFrom");
            if (gauge >= 0 && !c.nodeDeclares(gauge, "Image"))
              c.fault("SoundSource", "sizeFrom",
                      "'" + c.pathOf(gauge) + "' has no Image whose fill could give the size");
          })
          .build();
  return kind;
}
