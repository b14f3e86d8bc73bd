// Cost of the mixer's audio callback: 10 ms of sound (480 frames at 48 kHz) per iteration.
// The device asks for about that much at a time, and the callback has that long at most.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace {

constexpr int kTenMs = AudioMixer::kSampleRate / 100;

// Engine, siren, water and fire on, and two one-shots kept going.
void BM_BusyMix10ms(benchmark::State& state) {
  AudioMixer mixer;
  LoopParams p;
  p.on = true;
  p.speed = 0.6f;
  p.throttle = 0.8f;
  p.amount = 0.8f;
  p.distance = 10.0f;
  for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
    mixer.setLoop(loop, p);
  std::vector<float> out(static_cast<size_t>(kTenMs) * AudioMixer::kChannels);
  for (auto _ : state) {
    // Two crashes, the most layered shot, started together and so ending together: the mix
    // always holds both.
    if (mixer.sounding() <= kLoopCount) {
      mixer.play(OneShot::Crash, 0.8f, -0.3f);
      mixer.play(OneShot::Crash, 0.8f, 0.3f);
    }
    mixer.render(out.data(), kTenMs);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.sounding();
}
BENCHMARK(BM_BusyMix10ms);

// Sound switched off with the same mix held: what a muted game pays.
void BM_MutedMix10ms(benchmark::State& state) {
  AudioMixer mixer;
  LoopParams p;
  p.on = true;
  p.amount = 1.0f;
  for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
    mixer.setLoop(loop, p);
  mixer.setEnabled(false);
  std::vector<float> out(static_cast<size_t>(kTenMs) * AudioMixer::kChannels);
  for (auto _ : state) {
    mixer.play(OneShot::Coin);
    mixer.render(out.data(), kTenMs);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MutedMix10ms);

}  // namespace
