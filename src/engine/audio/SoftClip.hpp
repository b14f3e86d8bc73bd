#pragma once

#include <cmath>

// The mix's last stage. A sum of loud voices must never wrap or square off at full scale:
// samples below the knee pass unchanged, louder ones bend smoothly towards ±1 (a tanh curve
// that meets the straight line with the same slope) and never pass it. tanh runs only for
// the rare loud sample.
inline float softClip(float x) {
  constexpr float kKnee = 0.8f;
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return std::copysign(std::fmin(bent, 1.0f), x);
}
