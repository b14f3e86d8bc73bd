#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

// Offline rendering and the measurements the audio tests judge sounds by.
namespace audiokit {

constexpr int kRate = AudioMixer::kSampleRate;
// The game renders in device-sized callbacks; the tests do the same.
constexpr int kCallback = 512;

inline int frames(float seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

// Interleaved stereo, `seconds` long, in callbacks of kCallback frames.
inline std::vector<float> render(AudioMixer& mixer, float seconds) {
  int total = frames(seconds);
  std::vector<float> out(static_cast<size_t>(total) * AudioMixer::kChannels);
  for (int done = 0; done < total; done += kCallback)
    mixer.render(out.data() + static_cast<size_t>(done) * AudioMixer::kChannels,
                 std::min(kCallback, total - done));
  return out;
}

inline std::vector<float> channel(const std::vector<float>& stereo, int which) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = stereo[2 * i + static_cast<size_t>(which)];
  return out;
}

// Frames [from, to) seconds of one channel, cut short at its end.
inline std::span<const float> slice(const std::vector<float>& mono, float from, float to) {
  size_t begin = std::min(mono.size(), static_cast<size_t>(frames(from)));
  size_t end = std::clamp(static_cast<size_t>(frames(to)), begin, mono.size());
  return std::span<const float>(mono).subspan(begin, end - begin);
}

inline float rms(std::span<const float> x) {
  double sum = 0.0;
  for (float v : x)
    sum += static_cast<double>(v) * v;
  return x.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

inline float peak(std::span<const float> x) {
  float p = 0.0f;
  for (float v : x)
    p = std::max(p, std::fabs(v));
  return p;
}

// Fundamental by normalised autocorrelation: the shortest lag that is a local peak within
// 85% of the best one, so a voice whose every other cycle differs a little is not read an
// octave low. Parabolic interpolation between lags for a finer figure.
inline float pitchHz(std::span<const float> x, float minHz, float maxHz) {
  int minLag = static_cast<int>(kRate / maxHz);
  int maxLag = static_cast<int>(kRate / minHz) + 1;
  int n = static_cast<int>(x.size()) - maxLag - 1;
  if (n <= 0) return 0.0f;
  std::vector<double> r(static_cast<size_t>(maxLag + 2), 0.0);
  double best = 0.0;
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (int i = 0; i < n; ++i) {
      xy += static_cast<double>(x[i]) * x[i + lag];
      xx += static_cast<double>(x[i]) * x[i];
      yy += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    r[lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    if (lag >= minLag && lag <= maxLag) best = std::max(best, r[lag]);
  }
  for (int lag = minLag; lag <= maxLag; ++lag) {
    if (r[lag] < 0.85 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
    double a = r[lag - 1];
    double b = r[lag];
    double c = r[lag + 1];
    double denom = a - 2.0 * b + c;
    double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return static_cast<float>(kRate / (lag + shift));
  }
  return 0.0f;
}

}  // namespace audiokit
