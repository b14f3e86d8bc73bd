/*
 * Checks a run's content and settings, then wires up the services and the world that plays it.
 * Opening goes in stages: the build list, the given faults and the start scene are judged first,
 * then the settings, and either stage ends the opening if it has faults. After that the services
 * are made before the world, which takes references to them, and the start scene is requested
 * last. Stepping then advances the world frame by frame and checks whether the first load failed.
 */
#include "engine/runner/GameSession.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>

#include "engine/prefs/DataDir.hpp"
#include "engine/scene/SceneFile.hpp"

namespace {

using nlohmann::json;

// Checks the values of one object of the settings against the keys it may hold.
class SettingsCheck {
 public:
  // The fault list is held by reference and must outlive the checker. The readers below append to
  // it and carry on, so one pass can report several mistakes.
  SettingsCheck(std::string shown, std::vector<std::string>& faults)
      : shown_(std::move(shown)), faults_(faults) {}

  void fault(const std::string& pointer, const std::string& sentence) {
    faults_.push_back(fmt::format("{}: {}: {}", shown_, pointer, sentence));
  }

  // The object at `pointer`, or null (reported) when it is something else; null when absent.
  const json* object(const json& parent, const char* key, const std::string& pointer) {
    // Callers can't tell absent from wrong by the null alone; the difference shows only in the
    // fault list.
    auto it = parent.find(key);
    if (it == parent.end()) return nullptr;
    if (it->is_object()) return &*it;
    fault(pointer, fmt::format("\"{}\" must be a JSON object", key));
    return nullptr;
  }

  void onlyKeys(const json& o, const std::string& pointer,
                std::initializer_list<const char*> keys) {
    // Catches misspelt keys, which the lookups by name would otherwise pass over as absent. Each
    // unknown key gets its own fault, listing the keys allowed.
    for (auto item = o.begin(); item != o.end(); ++item) {
      const std::string& key = item.key();
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end()) {
        std::string names;
        for (const char* k : keys)
          names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", k);
        fault(pointer + "/" + key, fmt::format("unknown key '{}'; use {}", key, names));
      }
    }
  }

  // Leaves `out` at the caller's default when the key is absent or its value is refused, as `flag`
  // and `text` do too.
  void frames(const json& o, const std::string& pointer, int& out) {
    auto it = o.find("frames");
    if (it == o.end()) return;
    // The range is tested in 64 bits before the value is narrowed: 4294967296 cast straight to a
    // 32-bit int would become 0 and pass. A number written 5.0 is refused, since it parses as a
    // float.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 ||
        it->get<int64_t>() > kMaxSimulatedLoadFrames) {
      fault(pointer + "/frames",
            fmt::format("\"frames\" must be a whole number from 0 to {}, not {}",
                        kMaxSimulatedLoadFrames, it->dump()));
      return;
    }
    out = it->get<int>();
  }

  void flag(const json& o, const char* key, const std::string& pointer, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_boolean()) {
      fault(pointer + "/" + key, fmt::format("\"{}\" must be true or false", key));
      return;
    }
    out = it->get<bool>();
  }

  void text(const json& o, const char* key, const std::string& pointer, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_string()) {
      fault(pointer + "/" + key, fmt::format("\"{}\" must be a string", key));
      return;
    }
    out = it->get<std::string>();
  }

 private:
  std::string shown_;
  std::vector<std::string>& faults_;
};

// The simulators' behaviour from "ads.simulator" of the settings, where given.
AdSimulatorConfig adSimulatorConfig(const json& v, SettingsCheck& check) {
  AdSimulatorConfig c;
  // Only the "simulator" part is checked for unknown keys; other keys beside it under "ads" raise
  // no fault here.
  const json* ads = check.object(v, "ads", "/ads");
  const json* sim = ads ? check.object(*ads, "simulator", "/ads/simulator") : nullptr;
  if (sim == nullptr) return c;
  check.onlyKeys(*sim, "/ads/simulator", {"banner", "interstitial", "videoContent"});
  auto load = [&](const char* key, SimulatedLoad& out) {
    std::string at = std::string("/ads/simulator/") + key;
    const json* l = check.object(*sim, key, at);
    if (l == nullptr) return;
    check.onlyKeys(*l, at, {"frames", "fail", "failMessage"});
    check.frames(*l, at, out.frames);
    check.flag(*l, "fail", at, out.fail);
    check.text(*l, "failMessage", at, out.failMessage);
  };
  load("banner", c.banner);
  load("interstitial", c.interstitial);
  // Starts from the default, so a missing or non-string value sends that default through the test
  // below. The config itself changes only for one of the three listed words.
  std::string video = c.videoContent;
  check.text(*sim, "videoContent", "/ads/simulator", video);
  if (video == "showable" || video == "other" || video == "none") {
    c.videoContent = video;
  } else {
    check.fault(
        "/ads/simulator/videoContent",
        fmt::format("\"videoContent\" is \"showable\", \"other\" or \"none\", not '{}'", video));
  }
  return c;
}

}  // namespace

SessionSettings readSessionSettings(const std::filesystem::path& content, Log& log,
                                    std::vector<std::string>& faults) {
  std::filesystem::path file = content / "settings.json";
  // The list may arrive with faults already in it, so only growth counts: 2 before and 3 after
  // means the load failed. The ad settings then keep their defaults and are not checked.
  size_t before = faults.size();
  SessionSettings out{JsonSettings::load(file, log, faults), {}};
  if (faults.size() > before) return out;
  SettingsCheck check(file.generic_string(), faults);
  out.ads = adSimulatorConfig(out.settings.values(), check);
  return out;
}

GameSession::~GameSession() = default;

std::unique_ptr<GameSession> GameSession::open(const RunOptions& o, const Registry& registry,
                                               std::vector<std::string> extraFaults,
                                               std::ostream& err, const AppFactory& makeApp) {
  BuildList list = loadBuildList(o.content, registry);
  std::vector<std::string> faults = list.faults;
  faults.insert(faults.end(), extraFaults.begin(), extraFaults.end());
  int start = 0;
  // The name is looked up only in a build list that loaded without faults, so a broken list isn't
  // also blamed for a missing scene. The loop runs to the end, so a repeated name would resolve to
  // its last entry.
  if (list.faults.empty() && o.scene) {
    start = -1;
    for (size_t i = 0; i < list.scenes.size(); ++i)
      if (list.scenes[i].name == *o.scene) start = static_cast<int>(i);
    if (start < 0)
      faults.push_back(fmt::format("{}: no scene named '{}' in the build list",
                                   (o.content / "scenes.json").generic_string(), *o.scene));
  }
  if (!faults.empty()) {
    for (const auto& f : faults)
      err << f << '\n';
    return nullptr;
  }

  // The constructor is private, which std::make_unique can't reach.
  std::unique_ptr<GameSession> s(new GameSession);
  s->log_ = std::make_unique<LogBuffer>(o.echoLog ? stderr : nullptr);
  std::vector<std::string> settingsFaults;
  SessionSettings settings = readSessionSettings(o.content, *s->log_, settingsFaults);
  if (!settingsFaults.empty()) {
    for (const auto& f : settingsFaults)
      err << f << '\n';
    return nullptr;
  }
  s->settings_ = std::make_unique<JsonSettings>(std::move(settings.settings));
  s->ads_ = std::make_unique<AdSimulators>(std::move(settings.ads));
  s->prefs_ = o.dataDir ? SqlitePrefsStore::open(*o.dataDir / kPrefsFileName, *s->log_)
                        : SqlitePrefsStore::openInMemory(*s->log_);
  // Preferences given for the run are written after the store opens, so they replace stored values
  // under the same keys, and before the world exists to read them.
  for (const auto& [key, value] : o.prefs)
    s->prefs_->write(key, value);
  s->prefs_->commit();
  s->app_ = makeApp(*s->log_);
  // Moves the scenes out of the list, so the start index had to be worked out earlier.
  s->loader_ = std::make_unique<SceneLoader>(std::move(list.scenes), *s->log_);
  s->physics_ = std::make_unique<PhysicsWorld>(*s->log_);
  // The world's callback keeps this plain pointer. It stays good because the session is on the
  // heap, can't be copied or moved, and owns the world that holds the callback.
  GameSession* self = s.get();
  // Every service has to exist by now, as the references are taken here. The last argument is the
  // frame's length in seconds: 60 frames a second gives about 0.0167.
  s->world_ = std::make_unique<World>(WorldServices{.prefs = *s->prefs_,
                                                    .log = *s->log_,
                                                    .input = s->input_,
                                                    .app = *s->app_,
                                                    .ads = s->ads_->networks(),
                                                    .settings = *s->settings_,
                                                    .loader = *s->loader_,
                                                    .physics = *s->physics_,
                                                    .endOfFrame =
                                                        [self] {
                                                          self->prefs_->commit();
                                                          self->ads_->tick();
                                                        }},
                                      1.0f / static_cast<float>(o.fps));
  s->loader_->loadIndex(start);
  return s;
}

bool GameSession::step(std::ostream& err) {
  world_->step();
  // The test holds only while the frame count is 1, so a scene that fails to load later in the run
  // does not end it here.
  if (world_->clock().frameCount() == 1 && loader_->lastLoadFailed()) {
    for (const auto& line : log_->lines())
      err << line << '\n';
    return false;
  }
  return true;
}
