#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The first screen: runs the world again and opens "Main Menu" three seconds later.
class Splash1 : public GameScript {
 public:
  // Not read: the delay is fixed at three seconds.
  float time = 0.0f;

  void OnBegin() override;

  static void describe(TypeBuilder<Splash1>& t);

 private:
  // Runs only as a timed call.
  void Method();
};
