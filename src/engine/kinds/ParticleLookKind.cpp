/*
 * Describes how particles look, with a rate, lifetime and speed of their own and an optional link
 * to a gauge. The look names follow the order of ParticleStyle, so a new style goes at the same
 * place in both.
 */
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
          .link("sizeFrom", &ParticleLookData::sizeFrom)
          .objectRules([](KindContext& c) {
            // A negative result means there is no linked node to examine, so a look without
            // sizeFrom passes.
            int gauge = c.linked("sizeFrom");
            if (gauge >= 0 && !c.nodeDeclares(gauge, "Image"))
              c.fault("ParticleLook", "sizeFrom",
                      "'" + c.pathOf(gauge) + "' has no Image whose fill could give the size");
          })
          .build();
  return kind;
}
