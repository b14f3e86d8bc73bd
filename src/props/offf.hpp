#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Hides its object 10 s after begin.
class offf : public GameScript {
 public:
  void OnBegin() override;

  void offff();

  static void describe(TypeBuilder<offf>& t);
};
