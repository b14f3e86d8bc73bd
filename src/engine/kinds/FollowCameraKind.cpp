/*
 * Defines the FollowCamera kind, where only the target carries a message for being left out. A
 * negative smoothing or recenterAfter is clamped to 0 silently, while the other numbers must be
 * above 0 and are refused otherwise.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/PhysicsData.hpp"

const ComponentKind& FollowCameraKind() {
  // The system is Physics, not Render, so usesSystem reports an object with this component under
  // Physics.
  static const ComponentKind kind =
      KindBuilder<FollowCameraData>("FollowCamera", KindSystem::Physics)
          .link("target", &FollowCameraData::target, "'target' must name the object to follow")
          .positive("distance", &FollowCameraData::distance, "m")
          .positive("height", &FollowCameraData::height, "m")
          .positive("lookHeight", &FollowCameraData::lookHeight, "m")
          .number("smoothing", &FollowCameraData::smoothing, "per second",
                  {Range::Low::AtLeast, 0.0f, std::nullopt, true})
          .flag("orbit", &FollowCameraData::orbit)
          .number("recenterAfter", &FollowCameraData::recenterAfter, "s",
                  {Range::Low::AtLeast, 0.0f, std::nullopt, true})
          .positive("recenter", &FollowCameraData::recenter, "per second")
          .build();
  return kind;
}
