/*
 * Builds the Animator table once, on the first call, and returns the same object afterwards. Both
 * properties bring their own accessors: the file's string lands in the nested `controller.name`,
 * which a plain member pointer cannot reach, and no builder method takes a BoolMap.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& AnimatorKind() {
  static const ComponentKind kind = [] {
    Property controller{"controller", PropType::String};
    controller.set = [](void* d, const PropValue& v) {
      static_cast<AnimatorData*>(d)->controller.name = std::get<std::string>(v);
    };
    controller.get = [](const void* d) -> PropValue {
      return static_cast<const AnimatorData*>(d)->controller.name;
    };
    Property bools{"bools", PropType::BoolMap};
    bools.set = [](void* d, const PropValue& v) {
      static_cast<AnimatorData*>(d)->bools = std::get<BoolMap>(v);
    };
    bools.get = [](const void* d) -> PropValue {
      return static_cast<const AnimatorData*>(d)->bools;
    };
    return KindBuilder<AnimatorData>("Animator", KindSystem::Animation)
        .custom(std::move(controller))
        .custom(std::move(bools))
        .build();
  }();
  return kind;
}
