#pragma once

#include <string_view>

class AppServices {
 public:
  virtual ~AppServices() = default;
  // An orderly exit at the end of the frame; saved preferences are committed first.
  virtual void quit() = 0;
  virtual void openUrl(std::string_view url) = 0;
  virtual void keepScreenAwake(bool awake) = 0;
  virtual float listenerVolume() const = 0;
  virtual void setListenerVolume(float volume) = 0;
  // Emergency lights flash (at most three times a second), or shine steadily when off.
  virtual bool flashingLights() const = 0;
  virtual void setFlashingLights(bool on) = 0;
};
