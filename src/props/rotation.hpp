#pragma once

#include "platform/GameScript.hpp"

// Spins its object about its own z axis at 252 degrees per scaled second.
class rotation : public GameScript {
 public:
  void OnFrame() override;
};
