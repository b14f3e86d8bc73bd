/*
 * Describes the ParticleEmitter component for the physics system: how many particles leave, how
 * fast, how widely spread and for how long. As rate must be above 0, an emitter that should stay
 * quiet is written with emitting off, not with a rate of 0.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "platform/Physics.hpp"

const ComponentKind& ParticleEmitterKind() {
  static const ComponentKind kind =
      KindBuilder<ParticleEmitterData>("ParticleEmitter", KindSystem::Physics)
          // More than this a frame could never draw nor simulate.
          .number("rate", &ParticleEmitterData::rate, "particles per second",
                  {Range::Low::Above, 0.0f, 10000.0f, false})
          .positive("speed", &ParticleEmitterData::speed, "m/s")
          .number("spread", &ParticleEmitterData::spread, "degrees",
                  {Range::Low::AtLeast, 0.0f, 180.0f, false})
          .positive("lifetime", &ParticleEmitterData::lifetime, "s")
          .number("gravity", &ParticleEmitterData::gravity)
          .flag("emitting", &ParticleEmitterData::emitting)
          .build();
  return kind;
}
