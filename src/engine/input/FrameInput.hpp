#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Input.hpp"

// This frame's input, filled by the window's events or by a script of events.
class FrameInput final : public Input {
 public:
  bool keyDown(Key key) const override { return down_.count(key) != 0; }
  bool keyHeld(Key key) const override { return held_.count(key) != 0; }
  float axis(std::string_view name) const override {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
  }

  // Forgets the last frame's key presses and pointer movement.
  void beginFrame() {
    down_.clear();
    axes_.clear();
  }
  void pressKey(Key key) { down_.insert(key); }
  // Held keys stay held across frames until released.
  void holdKey(Key key, bool held) {
    if (held) {
      held_.insert(key);
    } else {
      held_.erase(key);
    }
  }
  void setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }

 private:
  std::set<Key> down_;
  std::set<Key> held_;
  std::map<std::string, float, std::less<>> axes_;
};

std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);
