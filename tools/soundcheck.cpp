// soundcheck [FOLDER]: renders each of the game's sounds, and a busy mix of them, to 16-bit
// stereo WAV files in FOLDER (the current one by default), so a person can listen to what
// the mixer makes. The loops are driven through the settings the game moves them through.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = AudioMixer::kSampleRate;
constexpr int kFps = 60;
constexpr int kFrame = kRate / kFps;

// Called once a game frame with the frame's time in seconds, before that frame is rendered.
using Script = std::function<void(AudioMixer&, float)>;

std::vector<float> perform(float seconds, const Script& script) {
  AudioMixer mixer;
  int frames = static_cast<int>(seconds * kFps);
  std::vector<float> out(static_cast<size_t>(frames) * kFrame * AudioMixer::kChannels);
  for (int f = 0; f < frames; ++f) {
    script(mixer, static_cast<float>(f) / kFps);
    mixer.render(out.data() + static_cast<size_t>(f) * kFrame * AudioMixer::kChannels, kFrame);
  }
  return out;
}

void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v & 0xffff));
  put16(b, static_cast<uint16_t>(v >> 16));
}

// A canonical PCM WAV: RIFF header, "fmt " chunk, "data" chunk, little-endian throughout.
std::string wav(const std::vector<float>& stereo) {
  uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * sizeof(int16_t));
  std::string b = "RIFF";
  put32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // integer PCM
  put16(b, AudioMixer::kChannels);
  put32(b, kRate);
  put32(b, kRate * AudioMixer::kChannels * 2);
  put16(b, AudioMixer::kChannels * 2);
  put16(b, 16);
  b += "data";
  put32(b, dataBytes);
  for (float s : stereo)
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
  return b;
}

bool save(const fs::path& file, const std::vector<float>& stereo) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string bytes = wav(stereo);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "soundcheck: cannot write %s: %s\n", file.string().c_str(),
                 std::strerror(errno));
    return false;
  }
  float peak = 0.0f;
  for (float s : stereo)
    peak = std::max(peak, std::fabs(s));
  std::printf("%-14s %5.2f s  peak %.2f\n", file.filename().string().c_str(),
              static_cast<float>(stereo.size() / AudioMixer::kChannels) / kRate, peak);
  return true;
}

LoopParams held(bool on, float amount = 0.0f) {
  LoopParams p;
  p.on = on;
  p.amount = amount;
  return p;
}

// Pulls away with the throttle down to full speed, then coasts and idles.
void engineDrive(AudioMixer& m, float t) {
  LoopParams p = held(t < 8.0f);
  p.speed = t < 4.0f ? t / 4.0f : std::max(0.0f, 1.0f - (t - 4.0f) / 3.0f);
  p.throttle = t < 4.0f ? 1.0f : 0.15f;
  m.setLoop(Loop::Engine, p);
}

struct Take {
  std::string_view name;
  float seconds;
  Script script;
};

std::vector<Take> takes() {
  std::vector<Take> list;
  list.push_back({loopName(Loop::Engine), 9.0f, engineDrive});
  list.push_back({loopName(Loop::Siren), 5.0f,
                  [](AudioMixer& m, float t) { m.setLoop(Loop::Siren, held(t < 4.0f)); }});
  // A trickle opening to a full jet, then closed.
  list.push_back({loopName(Loop::Water), 5.0f, [](AudioMixer& m, float t) {
                    m.setLoop(Loop::Water, held(t < 4.0f, std::min(1.0f, 0.2f + t / 3.0f)));
                  }});
  // A fire growing, then heard from further and further away, then put out.
  list.push_back({loopName(Loop::Fire), 10.0f, [](AudioMixer& m, float t) {
                    LoopParams p = held(t < 7.0f, std::min(1.0f, 0.2f + t / 3.0f));
                    p.distance =
                        t < 4.0f ? 0.0f : AudioMixer::kNearMetres * (1.0f + 3.0f * (t - 4.0f));
                    m.setLoop(Loop::Fire, p);
                  }});
  for (OneShot s :
       {OneShot::Crash, OneShot::Coin, OneShot::Button, OneShot::Success, OneShot::Failure})
    list.push_back({shotName(s), 2.0f, [s](AudioMixer& m, float t) {
                      if (t == 0.0f) m.play(s);
                    }});
  // The truck racing to a fire with everything going.
  list.push_back({"mix", 10.0f, [](AudioMixer& m, float t) {
                    engineDrive(m, t);
                    m.setLoop(Loop::Siren, held(t < 6.0f));
                    LoopParams fire = held(true, 0.8f);
                    fire.distance = std::max(2.0f, 40.0f - 5.0f * t);
                    fire.pan = 0.5f;
                    m.setLoop(Loop::Fire, fire);
                    m.setLoop(Loop::Water, held(t > 7.0f, 1.0f));
                    int frame = static_cast<int>(std::lround(t * kFps));
                    if (frame % 50 == 10) m.play(OneShot::Coin, 0.7f, -0.3f);
                    if (frame == 200) m.play(OneShot::Crash);
                    if (frame == 580) m.play(OneShot::Success);
                  }});
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: soundcheck [FOLDER]\nWrites each sound of the game as a WAV.\n");
    return argc > 2 ? 2 : 0;
  }
  fs::path folder = argc == 2 ? fs::path(argv[1]) : fs::current_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "soundcheck: cannot make the folder %s: %s\n", folder.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const Take& take : takes())
    if (!save(folder / (std::string(take.name) + ".wav"), perform(take.seconds, take.script)))
      return 1;
  return 0;
}
