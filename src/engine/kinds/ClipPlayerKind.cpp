/*
 * Defines the ClipPlayer kind with a single property, a ClipMap. No builder method takes that
 * type, so the accessors are written out here and copy the whole map.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& ClipPlayerKind() {
  static const ComponentKind kind = [] {
    Property clips{"clips", PropType::Clips};
    clips.set = [](void* d, const PropValue& v) {
      static_cast<ClipPlayerData*>(d)->clips = std::get<ClipMap>(v);
    };
    clips.get = [](const void* d) -> PropValue {
      return static_cast<const ClipPlayerData*>(d)->clips;
    };
    return KindBuilder<ClipPlayerData>("ClipPlayer", KindSystem::Animation)
        .custom(std::move(clips))
        .build();
  }();
  return kind;
}
