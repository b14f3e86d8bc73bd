#pragma once

#include <vector>

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The vehicle spawn of a level: leaves only the vehicle chosen in the showroom active.
class CarSelected : public GameScript {
 public:
  std::vector<SceneObject> Players;

  void OnLoad() override;

  static void describe(TypeBuilder<CarSelected>& t);
};
