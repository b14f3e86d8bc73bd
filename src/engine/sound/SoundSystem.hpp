#pragma once

// What the world sounds like, read once a frame and handed to the mixer.
//
// Must: hold the four loops at what the world shows — the engine of the vehicle being
// driven by its speed and throttle, its siren while it takes input and moves, water while a
// water source's emitter emits, fire by its size and distance — and start a one-shot for
// each crash, each button press and each sound cue set off in the frame.
//
// Assumes: called on the game thread after each world frame; objects are read, never
// changed. The listener is the camera the player sees by: the first active follow camera,
// else the first active camera, else the origin.
//
// Algorithm: the objects carrying sound-related components are listed again whenever the
// world's layout changes. Per frame, each loop takes the nearest candidate to the listener;
// crashes come from the contacts that began in the frame's physics steps, as the speed the
// vehicle lost (impulse over mass); clicks from the world's count of presses; cues from
// each cue object's activity against the last frame's, forgotten whenever a scene switches.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/kinds/SoundData.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/runtime/World.hpp"

struct SoundFrame {
  struct Shot {
    OneShot shot = OneShot::Button;
    float gain = 1.0f;
    float pan = 0.0f;
  };
  std::array<LoopParams, kLoopCount> loops{};
  std::vector<Shot> shots;

  const LoopParams& loop(Loop l) const { return loops[static_cast<size_t>(l)]; }
};

class SoundSystem {
 public:
  // Speed lost in one contact, m/s, below which a knock is no crash.
  static constexpr float kCrashSpeed = 1.5f;
  // Speed lost at which a crash is at its loudest, m/s.
  static constexpr float kLoudCrashSpeed = 8.0f;
  // Presses heard in one frame at most; more are one burst anyway.
  static constexpr int kClicksPerFrame = 3;

  // The frame's sound; the one-shots are those that began in this frame.
  const SoundFrame& listen(World& world, PhysicsWorld& physics);
  // Hands a frame to the mixer.
  static void play(const SoundFrame& frame, AudioMixer& mixer);

 private:
  struct Listener {
    Vec3 position;
    Vec3 right = Vec3::right();
  };
  struct Placed {
    float distance = 0.0f;
    float pan = 0.0f;
  };

  void rescan(World& world);
  Listener listener(World& world) const;
  static Placed place(const Listener& at, Vec3 position);
  void vehicles(World& world, PhysicsWorld& physics, const Listener& at);
  void sources(World& world, const Listener& at);
  void crashes(World& world, PhysicsWorld& physics, const Listener& at);
  void clicks(World& world);
  void cues(World& world);

  SoundFrame frame_;
  uint64_t seenLayout_ = UINT64_MAX;
  std::vector<ObjectId> cameras_;
  std::vector<ObjectId> vehicles_;
  std::vector<ObjectId> sources_;
  std::vector<ObjectId> cues_;
  struct CueState {
    SoundCueData cue;
    bool shown = false;  // active in the hierarchy at the end of the last frame
  };
  std::unordered_map<uint64_t, CueState> cueStates_;
  uint64_t clicksSeen_ = 0;
  uint64_t scenesSeen_ = 0;
};
