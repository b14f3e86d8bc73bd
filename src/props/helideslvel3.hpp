#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Swaps its object's first child for its second 3.5 s after begin.
class helideslvel3 : public GameScript {
 public:
  void OnBegin() override;

  void Des();

  static void describe(TypeBuilder<helideslvel3>& t);
};
