#pragma once

#include "platform/AppServices.hpp"

// App services as the frame loop sees them: the game asks to quit, the loop ends after the
// frame.
class AppHost : public AppServices {
 public:
  virtual bool quitRequested() const = 0;
};
