#pragma once

#include "engine/host/AppHost.hpp"
#include "engine/host/UrlOpener.hpp"
#include "platform/Log.hpp"

class AudioMixer;

// App services of the windowed game: quitting ends the loop after the frame, links go to the
// desktop's opener, the screen saver is held off on request, and the listener volume is the
// mixer's master volume.
class WindowedApp final : public AppHost {
 public:
  WindowedApp(Log& log, AudioMixer& mixer);
  ~WindowedApp() override;
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  void quit() override;
  void openUrl(std::string_view url) override;
  void keepScreenAwake(bool awake) override;
  float listenerVolume() const override { return volume_; }
  void setListenerVolume(float volume) override;
  bool flashingLights() const override { return flashing_; }
  void setFlashingLights(bool on) override { flashing_ = on; }
  bool quitRequested() const override { return quit_; }

 private:
  Log& log_;
  AudioMixer& mixer_;
  UrlOpener opener_;
  bool quit_ = false;
  float volume_ = 1.0f;
  bool flashing_ = true;
};
