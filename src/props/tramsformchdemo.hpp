#pragma once

#include "platform/GameScript.hpp"

// Moves its object along its own forward axis at 5 units per scaled second.
class tramsformchdemo : public GameScript {
 public:
  void OnFrame() override;
};
