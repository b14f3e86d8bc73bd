#pragma once

#include <string_view>

// Every sound the game makes. Loops sound for as long as the game holds them on; one-shots
// end by themselves.
enum class Loop {
  Engine,
  Siren,
  Water,
  Fire,
};
inline constexpr int kLoopCount = 4;

enum class OneShot {
  Crash,
  Coin,
  Button,
  Success,
  Failure,
};
inline constexpr int kOneShotCount = 5;

// Lower-case names, as logs and the listening tool's files spell them ("engine", "coin", ...).
std::string_view loopName(Loop loop);
std::string_view shotName(OneShot shot);
