// The game in a window, heard through SDL's disk driver: what a sound card would have played.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Registration.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/window/WindowedGame.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kDrive = fs::path(FT_TEST_DATA_DIR) / "scenes/sound";

struct Heard {
  size_t samples = 0;
  size_t nonZero = 0;
  float peak = 0.0f;
};

// Plays `frames` paced frames of the Drive scene with the truck's throttle held at `throttle`
// and the listener at `volume`, and reads back what the card was fed.
Heard play(float throttle, float volume, int frames) {
  fs::path file = fs::temp_directory_path() / ("ft_sound_" + std::to_string(getpid()) + ".raw");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Registry registry;
  registerGameScripts(registry);
  WindowOptions o;
  o.run.content = kDrive;
  o.run.scene = "Drive";
  o.width = 320;
  o.height = 180;
  std::ostringstream err;
  {
    std::unique_ptr<WindowedGame> game = WindowedGame::open(o, registry, err);
    EXPECT_NE(game, nullptr) << err.str();
    if (!game) return {};
    game->session().app().setListenerVolume(volume);
    game->session().physics().setDriveInput(throttle, 0.0f);
    for (int i = 0; i < frames; ++i)
      EXPECT_TRUE(game->frame(err)) << err.str();
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  Heard h;
  h.samples = bytes.size() / sizeof(float);
  for (size_t i = 0; i < h.samples; ++i) {
    float s = 0.0f;
    std::memcpy(&s, bytes.data() + i * sizeof(float), sizeof(float));
    if (s != 0.0f) ++h.nonZero;
    h.peak = std::max(h.peak, std::fabs(s));
  }
  return h;
}

TEST(WindowedSound, DrivingIsHeardWithinRange) {
  Heard h = play(1.0f, 1.0f, 40);
  ASSERT_GT(h.samples, static_cast<size_t>(AudioMixer::kSampleRate / 4)) << "the card was fed";
  // A quarter of a second of stereo at least, whatever the load delays the first frame by.
  EXPECT_GT(h.nonZero, static_cast<size_t>(AudioMixer::kSampleRate / 2));
  EXPECT_LE(h.peak, 1.0f);
  EXPECT_GT(h.peak, 0.01f);
}

TEST(WindowedSound, AtVolumeZeroTheCardGetsExactSilence) {
  Heard h = play(1.0f, 0.0f, 40);
  ASSERT_GT(h.samples, static_cast<size_t>(AudioMixer::kSampleRate / 4));
  EXPECT_EQ(h.nonZero, 0u) << "the engine and siren ran at volume 0";
}

}  // namespace
