#pragma once

#include <string>
#include <vector>

#include "../runtime/WorldFixture.hpp"
#include "engine/scene/SceneFile.hpp"
#include "support/TempContent.hpp"

// A world that plays one scene written as the text of its objects list, compiled by the real
// scene compiler with the Probe script (and what a test adds to the registry) known.
class SceneTextTest : public WorldTest {
 protected:
  SceneTextTest()
      : WorldTest({.physics = false, .buildList = {{"S", [this] {
                                                      return compileSceneFile(content_.dir(),
                                                                              "s.json", registry_);
                                                    }}}}) {
    registry_.add<Probe>("Probe");
  }

  // Builds the scene of these objects and runs its first frame; false, with the log, when the
  // scene was refused.
  [[nodiscard]] bool load(const std::string& objects) {
    content_.write("s.json", R"({"objects": [)" + objects + "]}");
    kit_.loader.load("S");
    world_.step();
    bool loaded = !kit_.loader.lastLoadFailed();
    EXPECT_TRUE(loaded) << ::testing::PrintToString(log_.lines());
    return loaded;
  }
  // The faults of a scene of these objects.
  std::vector<std::string> faultsOf(const std::string& objects) {
    content_.write("s.json", R"({"objects": [)" + objects + "]}");
    return compileSceneFile(content_.dir(), "s.json", registry_).faults;
  }
  SceneObject at(std::string_view path) { return world_.findPath(path); }

  Registry registry_;
  TempContent content_;
};
