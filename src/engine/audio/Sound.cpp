/*
 * Turns a loop or one-shot into its name by using the enum value as an index into a fixed table.
 */
#include "engine/audio/Sound.hpp"

#include <array>
#include <cstddef>

namespace {
// Kept in enum order: Loop::Water is 2, so it reads "water".
constexpr std::array<std::string_view, kLoopCount> kLoopNames = {"engine", "siren", "water",
                                                                 "fire"};
constexpr std::array<std::string_view, kOneShotCount> kShotNames = {"crash", "coin", "button",
                                                                    "success", "failure"};
}  // namespace

std::string_view loopName(Loop loop) {
  return kLoopNames[static_cast<size_t>(loop)];
}

std::string_view shotName(OneShot shot) {
  return kShotNames[static_cast<size_t>(shot)];
}
