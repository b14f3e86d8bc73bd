#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.hpp"
#include "platform/Widgets.hpp"

// A named animation controller asset (a state graph the animator runs).
struct AnimatorController {
  std::string name;
  friend bool operator==(const AnimatorController&, const AnimatorController&) = default;
};

struct AnimatorData {
  static constexpr std::string_view kComponentName = "Animator";
  AnimatorController controller;
  std::map<std::string, bool, std::less<>> bools;
};

class Animator : public ComponentHandle<AnimatorData> {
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

// Where a clip puts its object, relative to the parent, `time` seconds into the clip.
struct ClipKey {
  float time = 0.0f;
  Vec3 position;
  Quat rotation;
};

// Keyframes in time order; a clip moves only the channels its keys give.
struct Clip {
  std::vector<ClipKey> keys;
  bool movesPosition = false;
  bool movesRotation = false;
  ClipState state;

  // Seconds from the clip's start to its last key.
  float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

struct ClipPlayerData {
  static constexpr std::string_view kComponentName = "ClipPlayer";
  std::map<std::string, Clip, std::less<>> clips;
};

class ClipPlayer : public ComponentHandle<ClipPlayerData> {
 public:
  using ComponentHandle::ComponentHandle;
  bool hasClip(std::string_view clip) const;
  // One clip poses the object at a time: playing one stops the others. A clip that was not
  // playing starts from its beginning; one already playing carries on.
  void play(std::string_view clip) const;
  // Playback rate: 1 plays the clip in its own length of scaled time, 0 holds it still, below
  // 0 plays it backwards.
  void setSpeed(std::string_view clip, float speed) const;
  // Clamped into 0..1; a playing clip shows this point from this frame on.
  void setNormalizedTime(std::string_view clip, float t) const;
  ClipState state(std::string_view clip) const;

 private:
  Clip* find(std::string_view clip) const;
};
