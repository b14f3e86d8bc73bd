#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Widgets.hpp"

// A named animation controller asset (a state graph the animator runs).
struct AnimatorController {
  std::string name;
  friend bool operator==(const AnimatorController&, const AnimatorController&) = default;
};

struct AnimatorData {
  AnimatorController controller;
  std::map<std::string, bool, std::less<>> bools;
};

class Animator : public ComponentHandle<AnimatorData, ComponentKind::Animator> {
 public:
  using ComponentHandle::ComponentHandle;
  void setBool(std::string_view parameter, bool value) const;
  // A parameter never set reads false.
  bool getBool(std::string_view parameter) const;
  void setController(const AnimatorController& controller) const;
  AnimatorController controller() const;
};

struct ClipState {
  float speed = 1.0f;
  // 0 at the clip's start, 1 at its end.
  float normalizedTime = 0.0f;
  bool playing = false;
};

struct ClipPlayerData {
  std::map<std::string, ClipState, std::less<>> clips;
};

class ClipPlayer : public ComponentHandle<ClipPlayerData, ComponentKind::ClipPlayer> {
 public:
  using ComponentHandle::ComponentHandle;
  bool hasClip(std::string_view clip) const;
  void play(std::string_view clip) const;
  void setSpeed(std::string_view clip, float speed) const;
  void setNormalizedTime(std::string_view clip, float t) const;
  ClipState state(std::string_view clip) const;

 private:
  ClipState* find(std::string_view clip) const;
};
