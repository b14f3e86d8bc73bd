#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Places one copy of `environment`, where it stands, when the scene loads.
class EnviornmnetLoader : public GameScript {
 public:
  SceneObject environment;

  void OnLoad() override;

  static void describe(TypeBuilder<EnviornmnetLoader>& t);

 private:
  // True while a copy is being made: a loader inside the environment it copies gets OnLoad
  // on its own copy, which would copy again without end.
  static bool copying;
};
