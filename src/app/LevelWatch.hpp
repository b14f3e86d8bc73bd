#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/runtime/World.hpp"

class UIScript;

// The first script of type T in the scene, or null.
template <class T>
T* firstScript(World& world) {
  for (SceneObject o : world.objects())
    if (T* s = o.script<T>()) return s;
  return nullptr;
}

// What a level came to, watched after each of its frames: the time limit as the HUD set it
// at the level's start, the time used of it, and the coins (objects tagged "Coin") that were
// destroyed. Objects are looked at again only when the world's layout changes.
class LevelWatch {
 public:
  void observe(World& world);

  // Seconds; 0 while no HUD was seen before its countdown began.
  float limit() const { return limit_.value_or(0.0f); }
  float used() const { return limit_ ? *limit_ - left_ : 0.0f; }
  int coinsTaken() const;

 private:
  uint64_t layout_ = UINT64_MAX;
  const UIScript* hud_ = nullptr;
  std::optional<float> limit_;
  float left_ = 0.0f;
  std::set<std::pair<uint32_t, uint32_t>> seen_;  // the ids of coins_
  std::vector<SceneObject> coins_;
};
