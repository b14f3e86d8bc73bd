/*
 * Runs the real audio device against SDL drivers picked through environment variables, so no sound
 * card is needed. One test plays a siren loop from the mixer into a file and reads the samples
 * back; the other asks for a driver that does not exist and expects a single log line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioMixer.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/window/AudioDevice.hpp"

namespace fs = std::filesystem;

namespace {

// SDL's disk driver writes what a sound card would have played into a file, in real time.
TEST(AudioDevice, FeedsTheMixToTheCard) {
  fs::path file = fs::temp_directory_path() / ("ft_audio_" + std::to_string(getpid()) + ".raw");
  // Both variables must be set before the device opens, as SDL looks them up then.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  AudioMixer mixer;
  LoopParams siren;
  siren.on = true;
  mixer.setLoop(Loop::Siren, siren);
  LogBuffer log;
  {
    // The inner block ends the device's life before the file is read, so the output is closed and
    // complete.
    AudioDevice device(mixer, log);
    ASSERT_TRUE(device.opened()) << (log.lines().empty() ? "" : log.lines().front());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  int heard = 0;
  for (float s : samples) {
    ASSERT_LE(std::fabs(s), 1.0f);
    if (s != 0.0f) ++heard;
  }
  // A twentieth of the rate is far less than 300 ms can yield, which leaves room for a slow start.
  EXPECT_GT(heard, AudioMixer::kSampleRate / 20) << samples.size() << " samples written";
  EXPECT_TRUE(log.lines().empty());
}

TEST(AudioDevice, WithoutACardSaysSoOnceAndStaysSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-card", 1);
  AudioMixer mixer;
  LogBuffer log;
  AudioDevice device(mixer, log);
  EXPECT_FALSE(device.opened());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("audio: no audio device (", 0), 0u) << log.lines()[0];
}

}  // namespace
