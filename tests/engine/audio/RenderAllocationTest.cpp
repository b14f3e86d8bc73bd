#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "AudioKit.hpp"
#include "engine/audio/AudioMixer.hpp"

// The audio callback must never allocate: an allocation can wait on a lock the game thread
// holds, and the sound card does not wait. Every allocation of this test program passes
// through here, and is counted while a render runs on this thread.
// GCC takes the free() below for a mismatch with the new-expressions it inlines around it; it
// is not one, as operator new here is malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

TEST(MixerRender, NeverAllocates) {
  AudioMixer m;
  LoopParams p;
  p.on = true;
  p.speed = 0.5f;
  p.throttle = 0.5f;
  p.amount = 0.7f;
  std::vector<float> out(audiokit::kCallback * AudioMixer::kChannels);
  for (int callback = 0; callback < 400; ++callback) {
    // Loops on and off, shots beyond the limit, the sound switched off and on.
    p.on = callback % 100 < 80;
    for (Loop loop : {Loop::Engine, Loop::Siren, Loop::Water, Loop::Fire})
      m.setLoop(loop, p);
    if (callback % 20 == 0)
      for (int i = 0; i < AudioMixer::kMaxShots + 2; ++i)
        m.play(static_cast<OneShot>(i % kOneShotCount));
    m.setEnabled(callback % 150 < 120);
    counting = true;
    m.render(out.data(), audiokit::kCallback);
    counting = false;
    ASSERT_EQ(allocations, 0) << "callback " << callback;
  }
}

// The counter itself works, so a pass above means something.
TEST(MixerRender, TheAllocationCounterSeesAnAllocation) {
  allocations = 0;
  counting = true;
  auto* kept = new std::vector<float>(100);
  counting = false;
  delete kept;
  EXPECT_GE(allocations, 1);
  allocations = 0;
}

}  // namespace
