#pragma once

#include <cstdint>

#include "engine/host/AppHost.hpp"
#include "engine/host/UrlOpener.hpp"
#include "platform/Log.hpp"

// App services of the windowed game: quitting ends the loop after the frame, links go to the
// desktop's opener, the screen saver is held off on request. An SDL audio device is opened
// for the listener; the game has no sounds yet, so it plays silence and the volume is kept.
class WindowedApp final : public AppHost {
 public:
  explicit WindowedApp(Log& log);
  ~WindowedApp() override;
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  void quit() override;
  void openUrl(std::string_view url) override;
  void keepScreenAwake(bool awake) override;
  float listenerVolume() const override { return volume_; }
  void setListenerVolume(float volume) override;
  bool quitRequested() const override { return quit_; }

 private:
  static void mix(void* self, uint8_t* stream, int bytes);

  Log& log_;
  UrlOpener opener_;
  bool quit_ = false;
  float volume_ = 1.0f;
  uint32_t device_ = 0;
};
