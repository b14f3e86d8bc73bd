#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/Noise.hpp"
#include "engine/audio/Wavetable.hpp"

// One layer of a one-shot: a tone read from a table, or a burst of low-passed noise, under an
// envelope of a linear attack and an exponential decay, cut off with a short fade at its end.
struct ShotPart {
  float start = 0.0f;               // seconds after the shot begins
  float length = 0.0f;              // seconds it sounds
  float level = 0.0f;               // peak, before the shot's gain
  float attack = 0.0f;              // seconds of rise
  float decay = 1.0f;               // seconds for the level to fall to 1/e after the attack
  const Wavetable* tone = nullptr;  // none: noise
  // Pitch of a tone, or cut-off of the noise, gliding evenly in octaves from one to the other.
  float fromHz = 0.0f;
  float toHz = 0.0f;
};

// A one-shot: a few parts that start and end at their own times.
struct ShotRecipe {
  static constexpr int kMaxParts = 6;
  std::array<ShotPart, kMaxParts> parts{};
  int count = 0;

  ShotRecipe& add(const ShotPart& part) {
    parts[count++] = part;
    return *this;
  }
  float seconds() const;  // until the last part ends
};

// Plays a recipe once, then falls silent and reports itself inactive.
class ShotVoice {
 public:
  explicit ShotVoice(float sampleRate) : sampleRate_(sampleRate) {}

  // The seed makes the noise of each shot its own, the same way every run.
  void start(const ShotRecipe& recipe, uint32_t seed);
  void stop() { recipe_ = nullptr; }
  bool active() const { return recipe_ != nullptr; }
  // Overwrites `out` with `n` samples.
  void render(float* out, int n);

 private:
  struct PartState {
    int begin = 0;            // sample the part starts on
    int end = 0;              // sample it ends before
    int attackEnd = 0;        // sample its attack ends on
    float attackStep = 0.0f;  // envelope rise per sample
    int fadeStart = 0;        // sample its end fade starts on
    float fadeStep = 1.0f;    // end fade per sample
    float decayMul = 1.0f;    // envelope factor per sample after the attack
    float glideMul = 1.0f;    // pitch or cut-off factor per sample
    float hz = 0.0f;
    float env = 0.0f;
    Phasor phase;
    float low = 0.0f;  // the noise low-pass's memory
  };

  void addPart(const ShotPart& part, PartState& s, float* out, int n);

  float sampleRate_;
  const ShotRecipe* recipe_ = nullptr;
  std::array<PartState, ShotRecipe::kMaxParts> states_{};
  int at_ = 0;   // samples since the start
  int end_ = 0;  // sample the last part ends before
  Noise noise_{1u};
};
