#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/GameSession.hpp"

// A shipped scene played headless on its own store, the steps its tests take.
class ShippedSession {
 public:
  explicit ShippedSession(const std::string& scene,
                          std::vector<std::pair<std::string, int>> prefs = {}) {
    registerGameScripts(registry_);
    RunOptions o;
    o.content = std::filesystem::path(FT_TEST_DATA_DIR) / "../content";
    o.scene = scene;
    o.prefs = std::move(prefs);
    session_ = GameSession::open(o, registry_, {}, err_,
                                 [](Log& log) { return std::make_unique<HeadlessApp>(log); });
    EXPECT_TRUE(session_) << err_.str();
  }
  bool opened() const { return session_ != nullptr; }
  // False, with the reason in err(), when a frame fails.
  bool steps(int n) {
    for (int i = 0; i < n; ++i)
      if (!session_->step(err_)) return false;
    return true;
  }
  World& world() { return session_->world(); }
  GameSession& session() { return *session_; }
  std::string err() const { return err_.str(); }

 private:
  Registry registry_;
  std::ostringstream err_;
  std::unique_ptr<GameSession> session_;
};

// Level03 headless (no opening cut-scene: the driving controls show at OK), the objective
// read and OK pressed, with the player's saved choices.
class ShippedLevel : public ::testing::Test {
 protected:
  void open(std::vector<std::pair<std::string, int>> prefs) {
    shipped_ = std::make_unique<ShippedSession>("Level03", std::move(prefs));
    ASSERT_TRUE(shipped_->opened());
    session_ = &shipped_->session();
    steps(5);
    ASSERT_TRUE(world().call(world().findPath("HUD"), "UIScript.BtnOk", 0));
    steps(5);
  }
  void steps(int n) { ASSERT_TRUE(shipped_->steps(n)) << shipped_->err(); }
  World& world() { return shipped_->world(); }
  template <class Data>
  const Data& data(const std::string& path) {
    SceneObject o = world().findPath(path);
    const ObjectComponents* c = o.isSet() ? world().componentsOf(o.id()) : nullptr;
    static const Data none{};
    EXPECT_TRUE(c != nullptr && c->get<Data>()) << path;
    return c != nullptr && c->get<Data>() ? *c->get<Data>() : none;
  }

  std::unique_ptr<ShippedSession> shipped_;
  GameSession* session_ = nullptr;
};
