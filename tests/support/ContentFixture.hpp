#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry/Registry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "support/WorldKit.hpp"

// A folder of test scenes under tests/ played frame by frame with the real loader, an
// in-memory store, ad simulators that load in two frames, and the folder's settings.json
// when it has one. Physics events are injected by hand.
class ContentFixture : public ::testing::Test {
 protected:
  using Registration = void (*)(ScriptCatalog&);

  static AdSimulatorConfig quickLoads() {
    AdSimulatorConfig c;
    c.banner.frames = 2;
    c.interstitial.frames = 2;
    return c;
  }

  ContentFixture(const std::string& folder, std::initializer_list<Registration> registrations,
                 float frameSeconds = 1.0f / 60.0f, AdSimulatorConfig ads = quickLoads())
      : content_(std::filesystem::path(FT_TEST_DATA_DIR) / folder),
        kit_(std::move(ads), buildList(content_, registry_, registrations)),
        world_(kit_.services(), frameSeconds) {
    std::vector<std::string> faults;
    settings_ = JsonSettings::load(content_ / "settings.json", log_, faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());
  }

  // Registers the scripts first: the build list is checked against them.
  static std::vector<SceneEntry> buildList(const std::filesystem::path& content, Registry& registry,
                                           std::initializer_list<Registration> registrations) {
    for (Registration r : registrations)
      r(registry);
    BuildList list = loadBuildList(content, registry);
    EXPECT_THAT(list.faults, ::testing::IsEmpty());
    return std::move(list.scenes);
  }

  // One frame each, the ad networks' events delivered at its end.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      world_.step();
      sims_.tick();
    }
  }
  // Switches to the scene and runs its first frame (OnLoad, OnBegin, one OnFrame).
  void start(const std::string& scene) {
    loader_->loadIndex(loader_->indexOf(scene));
    steps(1);
    ASSERT_EQ(loader_->currentName(), scene);
  }

  SceneObject at(const std::string& path) {
    SceneObject o = world_.findPath(path);
    EXPECT_TRUE(o.isSet()) << path;
    return o;
  }
  template <class T>
  T& script(const std::string& path) {
    T* s = at(path).script<T>();
    EXPECT_NE(s, nullptr) << path;
    return *s;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  void click(const std::string& path) { EXPECT_TRUE(world_.click(at(path))) << path; }
  void call(const std::string& path, const std::string& op, int arg = 0) {
    EXPECT_TRUE(world_.call(at(path), op, arg)) << path << " " << op;
  }
  std::string text(const std::string& path) { return TextLabel(at(path)).text(); }
  float fill(const std::string& path) { return Image(at(path)).fillAmount(); }
  void setFill(const std::string& path, float v) { Image(at(path)).setFillAmount(v); }

  // Delivered in the physics phase of the next step.
  void event(PhysicsEvent::Kind kind, const std::string& target, const std::string& other) {
    world_.queuePhysicsEvent({kind, at(target), at(other)});
  }
  void enter(const std::string& target, const std::string& other) {
    event(PhysicsEvent::Kind::Enter, target, other);
  }
  void exit(const std::string& target, const std::string& other) {
    event(PhysicsEvent::Kind::Exit, target, other);
  }

  // Ad network calls recorded since the last take.
  std::vector<std::string> take() {
    std::vector<std::string> out(sims_.calls().begin() + static_cast<long>(seen_),
                                 sims_.calls().end());
    seen_ = sims_.calls().size();
    return out;
  }
  bool logged(const std::string& line) const {
    const auto& lines = log_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::filesystem::path content_;
  Registry registry_;
  WorldKit kit_;
  World world_;
  LogBuffer& log_ = kit_.log;
  std::unique_ptr<SqlitePrefsStore>& prefs_ = kit_.prefs;
  FrameInput& input_ = kit_.input;
  HeadlessApp& app_ = kit_.app;
  AdSimulators& sims_ = kit_.ads;
  JsonSettings& settings_ = kit_.settings;
  SceneLoader* loader_ = &kit_.loader;
  size_t seen_ = 0;
};
