/*
 * Keeps app state in plain fields that the getters read back, with no system behind them. quit()
 * only raises a flag, which the frame loop sees through quitRequested().
 */
#pragma once

#include <string>

#include "engine/host/AppHost.hpp"
#include "platform/Log.hpp"

// App services without a window: quitting ends the loop; links are logged, not opened.
class HeadlessApp final : public AppHost {
 public:
  explicit HeadlessApp(Log& log) : log_(log) {}

  void quit() override;
  void openUrl(std::string_view url) override;
  void keepScreenAwake(bool awake) override { screenAwake_ = awake; }
  float listenerVolume() const override { return volume_; }
  void setListenerVolume(float volume) override { volume_ = volume; }
  bool flashingLights() const override { return flashing_; }
  void setFlashingLights(bool on) override { flashing_ = on; }

  bool quitRequested() const override { return quit_; }
  bool screenAwake() const { return screenAwake_; }

 private:
  // Held by reference: the log must outlive this object.
  Log& log_;
  bool quit_ = false;
  bool screenAwake_ = false;
  // Stored as given, without clamping.
  float volume_ = 1.0f;
  bool flashing_ = true;
};
