#include "engine/runner/GameSession.hpp"

#include <fmt/format.h>

#include <ostream>

#include "engine/prefs/DataDir.hpp"
#include "engine/scene/SceneFile.hpp"

namespace {

// The simulators' behaviour from "ads.simulator" of the settings, where given.
AdSimulatorConfig adSimulatorConfig(const JsonSettings& settings) {
  AdSimulatorConfig c;
  const auto& v = settings.values();
  if (!v.contains("ads") || !v["ads"].is_object() || !v["ads"].contains("simulator")) return c;
  const auto& sim = v["ads"]["simulator"];
  auto load = [&](const char* key, SimulatedLoad& out) {
    if (!sim.contains(key) || !sim[key].is_object()) return;
    const auto& l = sim[key];
    out.frames = l.value("frames", out.frames);
    out.fail = l.value("fail", out.fail);
    out.failMessage = l.value("failMessage", out.failMessage);
  };
  load("banner", c.banner);
  load("interstitial", c.interstitial);
  c.videoContent = sim.value("videoContent", c.videoContent);
  return c;
}

}  // namespace

GameSession::~GameSession() = default;

std::unique_ptr<GameSession> GameSession::open(const RunOptions& o, const Registry& registry,
                                               std::vector<std::string> extraFaults,
                                               std::ostream& err, const AppFactory& makeApp) {
  BuildList list = loadBuildList(o.content, registry);
  std::vector<std::string> faults = list.faults;
  faults.insert(faults.end(), extraFaults.begin(), extraFaults.end());
  int start = 0;
  if (list.faults.empty() && o.scene) {
    start = -1;
    for (size_t i = 0; i < list.scenes.size(); ++i)
      if (list.scenes[i].name == *o.scene) start = static_cast<int>(i);
    if (start < 0)
      faults.push_back(fmt::format("{}: no scene named '{}' in the build list",
                                   (o.content / "scenes.json").generic_string(), *o.scene));
  }
  if (list.faults.empty() && start >= 0 && list.scenes.empty())
    faults.push_back((o.content / "scenes.json").generic_string() + ": the build list is empty");
  if (!faults.empty()) {
    for (const auto& f : faults)
      err << f << '\n';
    return nullptr;
  }

  std::unique_ptr<GameSession> s(new GameSession);
  s->log_ = std::make_unique<LogBuffer>(o.echoLog ? stderr : nullptr);
  std::vector<std::string> settingsFaults;
  s->settings_ = std::make_unique<JsonSettings>(
      JsonSettings::load(o.content / "settings.json", *s->log_, settingsFaults));
  if (!settingsFaults.empty()) {
    for (const auto& f : settingsFaults)
      err << f << '\n';
    return nullptr;
  }
  s->ads_ = std::make_unique<AdSimulators>(adSimulatorConfig(*s->settings_));
  s->prefs_ = o.dataDir ? SqlitePrefsStore::open(*o.dataDir / kPrefsFileName, *s->log_)
                        : SqlitePrefsStore::openInMemory(*s->log_);
  for (const auto& [key, value] : o.prefs)
    s->prefs_->write(key, value);
  s->prefs_->commit();
  s->app_ = makeApp(*s->log_);
  s->loader_ = std::make_unique<SceneLoader>(std::move(list.scenes), *s->log_);
  s->physics_ = std::make_unique<PhysicsWorld>(*s->log_);
  GameSession* self = s.get();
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
  if (world_->clock().frameCount() == 1 && loader_->lastLoadFailed()) {
    for (const auto& line : log_->lines())
      err << line << '\n';
    return false;
  }
  return true;
}
