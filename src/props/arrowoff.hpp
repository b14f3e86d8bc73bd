#pragma once

#include "platform/GameScript.hpp"
#include "platform/Routine.hpp"

// Hides its object 4 s after its first active frame; counts anew after each reactivation.
class arrowoff : public GameScript {
 public:
  arrowoff() = default;
  // A copy has no wait of its own pending yet.
  arrowoff(const arrowoff& other) : GameScript(other) {}

  void OnFrame() override;

 private:
  Routine hideLater();

  // A 4 s wait is under way; cleared however it ends (done, or ended by deactivation).
  bool waiting_ = false;
};
