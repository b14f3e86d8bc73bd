/*
 * Sums sine harmonics into one stored period, and builds the shared tones from fixed amplitude
 * lists.
 */
#include "engine/audio/Wavetable.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

Wavetable::Wavetable(std::initializer_list<float> harmonics) {
  float peak = 0.0f;
  for (int i = 0; i < kSize; ++i) {
    double phase = 2.0 * std::numbers::pi * i / kSize;
    double sum = 0.0;
    int n = 1;
    // A zero amplitude still uses up its number: {1, 0, 0.33} sounds harmonics 1 and 3.
    for (float amplitude : harmonics)
      sum += amplitude * std::sin(phase * n++);
    samples_[i] = static_cast<float>(sum);
    peak = std::max(peak, std::fabs(samples_[i]));
  }
  if (peak > 0.0f)
    for (float& s : samples_)
      s /= peak;
  // Copied after scaling, so that at() can blend from index 2047 into the start of the period.
  samples_[kSize] = samples_[0];
}

ToneTables::ToneTables()
    : sine({1.0f}),
      engine({1.0f, 0.55f, 0.4f, 0.28f, 0.2f, 0.16f, 0.13f, 0.11f, 0.09f, 0.07f, 0.05f, 0.04f,
              0.03f, 0.02f}),
      siren({1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f, 0.0f, 0.11f}),
      chime({1.0f, 0.0f, 0.3f, 0.0f, 0.15f}),
      bell({1.0f, 0.3f, 0.15f}),
      soft({1.0f, 0.1f, 0.11f, 0.0f, 0.04f}) {}
