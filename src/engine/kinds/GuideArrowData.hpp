#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SceneObject.hpp"

// An arrow that rides `height` above the first active of its carriers and turns to the first
// active of its targets, or, with none active, to the active object tagged `targetTag` nearest
// the carrier (goals a level makes as it plays, such as a spawned fire's zone); `label`, a
// Text, reads the distance between them.
struct GuideArrowData {
  static constexpr std::string_view kComponentName = "GuideArrow";
  std::vector<SceneObject> carriers;
  std::vector<SceneObject> targets;
  std::string targetTag;  // "" looks for none
  float height = 4.0f;    // metres above the carrier's origin
  SceneObject label;
  std::string model = "models/guide_arrow.glb";  // inside the content folder
  // Kept by the world each frame: a carrier and a target are active, so the arrow shows.
  bool shown = false;
};
