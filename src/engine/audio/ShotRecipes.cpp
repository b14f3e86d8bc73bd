#include "engine/audio/ShotRecipes.hpp"

#include <cstddef>

namespace {

// Pitches of the tuned shots, Hz.
constexpr float kB5 = 987.77f;
constexpr float kE6 = 1318.51f;
constexpr float kC4 = 261.63f;
constexpr float kC5 = 523.25f;
constexpr float kE5 = 659.25f;
constexpr float kG5 = 783.99f;
constexpr float kC6 = 1046.50f;
constexpr float kG4 = 392.00f;
constexpr float kFs4 = 369.99f;
constexpr float kF4 = 349.23f;
constexpr float kE4 = 329.63f;
constexpr float kEb4 = 311.13f;

ShotPart tone(const Wavetable& table, float start, float length, float level, float decay,
              float fromHz, float toHz) {
  return {start, length, level, 0.004f, decay, &table, fromHz, toHz};
}

ShotPart noise(float start, float length, float level, float attack, float decay, float fromHz,
               float toHz) {
  return {start, length, level, attack, decay, nullptr, fromHz, toHz};
}

// Metal on metal: a bright burst darkening fast, a low body thump falling in pitch, two
// inharmonic clanks, and debris rattling after.
ShotRecipe crash(const ToneTables& t) {
  ShotRecipe r;
  r.add(noise(0.0f, 0.8f, 0.4f, 0.002f, 0.12f, 6000.0f, 500.0f))
      .add(tone(t.sine, 0.0f, 0.5f, 0.7f, 0.15f, 110.0f, 38.0f))
      .add(tone(t.bell, 0.01f, 0.7f, 0.22f, 0.2f, 420.0f, 396.0f))
      .add(tone(t.bell, 0.03f, 0.5f, 0.14f, 0.12f, 1131.0f, 1090.0f))
      .add(noise(0.14f, 0.7f, 0.25f, 0.015f, 0.18f, 3200.0f, 1400.0f));
  return r;
}

// The classic pick-up blip: a short note and a longer one a fourth above.
ShotRecipe coin(const ToneTables& t) {
  ShotRecipe r;
  r.add(tone(t.chime, 0.0f, 0.08f, 0.3f, 0.08f, kB5, kB5))
      .add(tone(t.chime, 0.07f, 0.38f, 0.3f, 0.12f, kE6, kE6));
  return r;
}

// A dry tick: a falling blip over a tiny click of noise.
ShotRecipe button(const ToneTables& t) {
  ShotRecipe r;
  r.add({0.0f, 0.035f, 0.35f, 0.0005f, 0.008f, &t.sine, 1800.0f, 1100.0f})
      .add(noise(0.0f, 0.012f, 0.2f, 0.0005f, 0.002f, 9000.0f, 9000.0f));
  return r;
}

// A rising major arpeggio that rings out on the octave, over a low root.
ShotRecipe success(const ToneTables& t) {
  ShotRecipe r;
  r.add(tone(t.bell, 0.0f, 0.5f, 0.28f, 0.25f, kC5, kC5))
      .add(tone(t.bell, 0.12f, 0.5f, 0.28f, 0.25f, kE5, kE5))
      .add(tone(t.bell, 0.24f, 0.5f, 0.28f, 0.25f, kG5, kG5))
      .add(tone(t.bell, 0.36f, 1.1f, 0.32f, 0.4f, kC6, kC6))
      .add(tone(t.sine, 0.36f, 1.1f, 0.2f, 0.45f, kC4, kC4));
  return r;
}

// Three notes stepping down by semitones, and a last one that sags further.
ShotRecipe failure(const ToneTables& t) {
  ShotRecipe r;
  r.add(tone(t.soft, 0.0f, 0.32f, 0.3f, 0.6f, kG4, kG4))
      .add(tone(t.soft, 0.3f, 0.32f, 0.3f, 0.6f, kFs4, kFs4))
      .add(tone(t.soft, 0.6f, 0.32f, 0.3f, 0.6f, kF4, kF4))
      .add(tone(t.soft, 0.9f, 0.8f, 0.32f, 0.5f, kE4, kEb4));
  return r;
}

}  // namespace

std::array<ShotRecipe, kOneShotCount> makeShotRecipes(const ToneTables& tables) {
  std::array<ShotRecipe, kOneShotCount> recipes{};
  recipes[static_cast<size_t>(OneShot::Crash)] = crash(tables);
  recipes[static_cast<size_t>(OneShot::Coin)] = coin(tables);
  recipes[static_cast<size_t>(OneShot::Button)] = button(tables);
  recipes[static_cast<size_t>(OneShot::Success)] = success(tables);
  recipes[static_cast<size_t>(OneShot::Failure)] = failure(tables);
  return recipes;
}
