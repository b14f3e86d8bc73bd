#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/scene/SceneFile.hpp"

namespace fs = std::filesystem;

// The shipped content: every scene of the build list compiles, and the levels sit at the
// build indices the game relies on.
TEST(Content, EverySceneOfTheBuildListLoadsWithoutFaults) {
  Registry registry;
  registerGameScripts(registry);
  fs::path content = fs::path(FT_TEST_DATA_DIR) / "../content";
  EXPECT_THAT(validateContent(content, registry), ::testing::IsEmpty());
  BuildList list = loadBuildList(content, registry);
  ASSERT_GE(list.scenes.size(), 13u);
  for (int i = 1; i <= 12; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", i);
    EXPECT_EQ(list.scenes[static_cast<size_t>(i)].name, name);
  }
}
