#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& ParticleLookKind() {
  static const ComponentKind kind =
      KindBuilder<ParticleLookData>("ParticleLook", KindSystem::Render)
          .choice("look", &ParticleLookData::look, {"water", "fire", "smoke", "sparks"})
          .positive("size", &ParticleLookData::size, "m")
          // More than this a frame could never draw.
          .number("rate", &ParticleLookData::rate, "particles per second",
                  {Range::Low::Above, 0.0f, 500.0f, false})
          .positive("lifetime", &ParticleLookData::lifetime, "s")
          .positive("speed", &ParticleLookData::speed, "m/s")
          .build();
  return kind;
}
