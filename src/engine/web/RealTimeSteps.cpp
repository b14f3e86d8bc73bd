#include "engine/web/RealTimeSteps.hpp"

#include <algorithm>
#include <cmath>

int RealTimeSteps::stepsAt(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1;
  }
  double gap = std::clamp(now - last_, 0.0, kMaxCatchUp);
  last_ = now;
  double whole = std::round(gap / step_);
  if (whole >= 1.0 && std::abs(gap - whole * step_) < kSnap) gap = whole * step_;
  owed_ += gap;
  // A hair under a whole step after many additions is a whole step.
  int steps = static_cast<int>(std::floor(owed_ / step_ + 1e-9));
  owed_ = std::max(0.0, owed_ - steps * step_);
  return steps;
}
