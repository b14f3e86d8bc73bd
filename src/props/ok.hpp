#pragma once

#include <cstdint>

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// A spawner that copies `ins` every `TimeDelay` frames until `counter` reaches `totalenemies`.
class ok : public GameScript {
 public:
  SceneObject ins;
  int32_t a = 0;          // frames since the last copy
  int32_t b = 0;          // 1 while copying, 2 after a copy; nothing reads it
  int32_t TimeDelay = 0;  // frames between copies
  int32_t counter = 0;    // copies made so far
  int32_t totalenemies = 0;

  void OnBegin() override;
  void OnFrame() override;

  static void describe(TypeBuilder<ok>& t);
};
