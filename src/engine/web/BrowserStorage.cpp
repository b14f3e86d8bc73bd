#include "engine/web/BrowserStorage.hpp"

#include <emscripten.h>

#include <utility>

namespace {

std::function<void(const std::string&)>& pendingReady() {
  static std::function<void(const std::string&)> ready;
  return ready;
}

bool inFlight = false;
bool saveAgain = false;

}  // namespace

// In web/library.js.
extern "C" void ft_web_mount_js(const char* folder);
extern "C" void ft_web_save_js();

// Called from JavaScript when the first load from IndexedDB ends; `failure` is empty on
// success.
extern "C" EMSCRIPTEN_KEEPALIVE void ft_web_storage_mounted(const char* failure) {
  auto ready = std::exchange(pendingReady(), nullptr);
  if (ready) ready(failure);
}

// Called from JavaScript when a save ends.
extern "C" EMSCRIPTEN_KEEPALIVE void ft_web_storage_saved(const char* failure) {
  inFlight = false;
  if (failure[0] != '\0')
    emscripten_log(EM_LOG_WARN, "prefs: saving to the browser failed: %s", failure);
  if (std::exchange(saveAgain, false)) BrowserStorage::save();
}

void BrowserStorage::mount(std::function<void(const std::string& failure)> ready) {
  pendingReady() = std::move(ready);
  ft_web_mount_js(kFolder);
}

void BrowserStorage::save() {
  if (inFlight) {
    saveAgain = true;
    return;
  }
  inFlight = true;
  ft_web_save_js();
}

bool BrowserStorage::saving() {
  return inFlight || saveAgain;
}
