#pragma once

#include <cstdint>

#include "level/UIScript.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"

// A fire: water from the source named "fire" drains its gauge; the level is won two scaled
// seconds after the gauge reads 0.
class newcollision : public GameScript {
 public:
  int32_t a = 0;  // hits counted so far
  SceneObject imge;
  ScriptRef<UIScript> script;

  void OnParticleHit(SceneObject particleHolderObject) override;

  static void describe(TypeBuilder<newcollision>& t);

 private:
  // Run only as a timed call.
  void late();
};
