/*
 * Describes the Rect component. Its anchor is a fixed choice in scene files but a string in
 * RectData, so a hand-made property translates between table index and name; the other fields use
 * the builder's own properties.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

// The edges and corners a widget can hold to.
const ComponentKind& RectKind() {
  // Static, so the set and get lambdas can use it without a capture.
  static constexpr std::string_view kAnchors[] = {
      "stretch", "center",   "top",       "bottom",      "left",
      "right",   "top-left", "top-right", "bottom-left", "bottom-right"};
  static const ComponentKind kind = [] {
    Property anchor{"anchor", PropType::Enum};
    anchor.names.assign(std::begin(kAnchors), std::end(kAnchors));
    anchor.set = [](void* d, const PropValue& v) {
      // Index 6, for example, stores "top-left"; v must hold an int that is an index of kAnchors.
      static_cast<RectData*>(d)->anchor = std::string(kAnchors[std::get<int>(v)]);
    };
    anchor.get = [](const void* d) -> PropValue {
      const std::string& a = static_cast<const RectData*>(d)->anchor;
      for (int i = 0; i < static_cast<int>(std::size(kAnchors)); ++i)
        if (kAnchors[i] == a) return i;
      // An anchor that is not in the table reads as index 0, "stretch".
      return 0;
    };
    return KindBuilder<RectData>("Rect", KindSystem::Ui)
        .custom(std::move(anchor))
        .vec3("position", &RectData::position)
        .vec3("size", &RectData::size)
        .color("color", &RectData::color)
        .build();
  }();
  return kind;
}
