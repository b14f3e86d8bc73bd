#pragma once

#include <cstdint>

#include "platform/SceneObject.hpp"

// Sound components, read only by the sound system (engine/sound/). The engine's own sound,
// crashes and button clicks need no component: they follow the vehicles, contacts and
// presses of the world.

// The siren of the vehicle on the same object: heard while that vehicle takes input and moves.
struct SirenData {
  static constexpr std::string_view kComponentName = "Siren";
  float minSpeed = 1.0f;  // m/s; slower counts as standing
  float gain = 1.0f;      // 0..1
};

enum class SourceSound : uint8_t { Water, Fire };

// A lasting sound of its object, heard from where the object is. Water: while the object's
// ParticleEmitter emits. Fire: while the object is active, as loud as its size.
struct SoundSourceData {
  static constexpr std::string_view kComponentName = "SoundSource";
  SourceSound sound = SourceSound::Water;
  float size = 1.0f;     // 0..1
  SceneObject sizeFrom;  // an Image whose fill scales the size, as a gauge drains
  float gain = 1.0f;     // 0..1
};

enum class CueSound : uint8_t { Coin, Success, Failure, Crash, Click };
enum class CueWhen : uint8_t { Shown, Hidden };

// A one-shot played when its object is shown (becomes active in the hierarchy) or hidden
// (stops being active, or is destroyed while active), within one scene: what a scene holds
// as it loads or unloads sets nothing off.
struct SoundCueData {
  static constexpr std::string_view kComponentName = "SoundCue";
  CueSound cue = CueSound::Coin;
  CueWhen when = CueWhen::Shown;
  float gain = 1.0f;  // 0..1
};
