#include "engine/runner/ScenarioRunner.hpp"

#include <fmt/format.h>

#include <fstream>
#include <ostream>

#include "engine/ads/AdSimulators.hpp"
#include "engine/app/HeadlessApp.hpp"
#include "engine/app/JsonSettings.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/DataDir.hpp"
#include "engine/prefs/SqlitePrefsStore.hpp"
#include "engine/runner/ScenarioDump.hpp"
#include "engine/runner/ScenarioScript.hpp"
#include "engine/runtime/LogBuffer.hpp"
#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"
#include "engine/scene/SceneFile.hpp"

namespace {

// Applies the script's events of each frame in the input phase.
class ScriptedEvents final : public InputSource {
 public:
  ScriptedEvents(const ScenarioScript& script, FrameInput& input, Log& log, PhysicsWorld& physics)
      : events_(script.events), input_(input), log_(log), physics_(physics) {}

  void sample(World& world) override {
    input_.beginFrame();
    // The clock advances after input, so this is the frame about to run.
    long frame = world.clock().frameCount() + 1;
    while (next_ < events_.size() && events_[next_].frame <= frame)
      apply(world, events_[next_++]);
  }

 private:
  SceneObject find(World& world, const ScenarioEvent& e, const std::string& path) {
    SceneObject o = world.findPath(path);
    if (!o.isSet()) log_.write(fmt::format("runner: line {}: no object at '{}'", e.line, path));
    return o;
  }

  void apply(World& world, const ScenarioEvent& e) {
    using K = ScenarioEvent::Kind;
    switch (e.kind) {
      case K::Click: {
        SceneObject b = find(world, e, e.args[0]);
        if (b.isSet() && !world.click(b))
          log_.write(fmt::format("runner: line {}: '{}' is not an active, interactable button",
                                 e.line, e.args[0]));
        break;
      }
      case K::Call: {
        SceneObject o = find(world, e, e.args[0]);
        if (o.isSet()) world.call(o, e.args[1], e.intArg);
        break;
      }
      case K::Key:
        input_.pressKey(*keyFromName(e.args[0]));
        break;
      case K::Axis:
        input_.setAxis(e.args[0], e.a);
        break;
      case K::Enter:
      case K::Exit:
      case K::Hit:
      case K::Particle: {
        SceneObject target = find(world, e, e.args[0]);
        SceneObject other = find(world, e, e.args[1]);
        if (!target.isSet() || !other.isSet()) break;
        static constexpr PhysicsEvent::Kind kinds[] = {
            PhysicsEvent::Kind::Enter, PhysicsEvent::Kind::Exit, PhysicsEvent::Kind::Hit,
            PhysicsEvent::Kind::Particle};
        world.queuePhysicsEvent(
            {kinds[static_cast<int>(e.kind) - static_cast<int>(K::Enter)], target, other});
        break;
      }
      case K::Drive:
        physics_.setDriveInput(e.a, e.b);
        break;
      case K::Walk:
        physics_.setWalkInput(world, e.a, e.b);
        break;
    }
  }

  const std::vector<ScenarioEvent>& events_;
  FrameInput& input_;
  Log& log_;
  PhysicsWorld& physics_;
  size_t next_ = 0;
};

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

int runScenario(const RunOptions& o, const Registry& registry, std::ostream& out,
                std::ostream& err) {
  BuildList list = loadBuildList(o.content, registry);
  ScenarioScript script;
  if (o.script) script = readScenario(*o.script);
  std::vector<std::string> faults = list.faults;
  faults.insert(faults.end(), script.faults.begin(), script.faults.end());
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
    return 1;
  }

  LogBuffer log(o.echoLog ? stderr : nullptr);
  std::vector<std::string> settingsFaults;
  JsonSettings settings = JsonSettings::load(o.content / "settings.json", log, settingsFaults);
  if (!settingsFaults.empty()) {
    for (const auto& f : settingsFaults)
      err << f << '\n';
    return 1;
  }
  AdSimulators ads(adSimulatorConfig(settings));
  std::unique_ptr<SqlitePrefsStore> prefs =
      o.dataDir ? SqlitePrefsStore::open(*o.dataDir / kPrefsFileName, log)
                : SqlitePrefsStore::openInMemory(log);
  for (const auto& [key, value] : o.prefs)
    prefs->write(key, value);
  prefs->commit();
  FrameInput input;
  HeadlessApp app(log);
  World world(WorldServices{prefs.get(), &log, &input, &app,
                            [&] {
                              prefs->commit();
                              ads.tick();
                            }},
              1.0f / static_cast<float>(o.fps));
  world.setAds(ads.networks());
  world.setSettings(&settings);
  SceneLoader loader(std::move(list.scenes), log);
  world.setLoader(&loader);
  PhysicsWorld physics(log);
  world.setPhysics(&physics);
  ScriptedEvents events(script, input, log, physics);
  world.setInputSource(&events);

  loader.loadIndex(start);
  for (long f = 0; f < o.frames && !app.quitRequested(); ++f) {
    world.step();
    // The first scene refusing to load leaves nothing to play.
    if (f == 0 && loader.lastLoadFailed()) {
      for (const auto& line : log.lines())
        err << line << '\n';
      return 1;
    }
  }
  prefs->commit();

  if (o.dump) {
    std::string text = dumpWorld(world, loader, *prefs, log, ads) + "\n";
    if (*o.dump == "-") {
      out << text;
    } else {
      std::ofstream file(*o.dump);
      file << text;
      if (!file) {
        err << *o.dump << ": the dump cannot be written\n";
        return 1;
      }
    }
  } else {
    out << fmt::format("played {} frames of '{}' ({:.2f} s of game time); {} log lines\n",
                       world.clock().frameCount(), loader.currentName(), world.clock().time(),
                       log.lines().size());
  }
  return 0;
}
