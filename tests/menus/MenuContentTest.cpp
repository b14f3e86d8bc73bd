/*
 * Compiles the menu scenes of the game's own content folder, not the test copies, with the ads and
 * menus scripts registered, and expects a blueprint without faults from each.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdsScripts.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "menus/MenusScripts.hpp"

// The shipped menu scenes compile without faults, also before the build list names them.
TEST(MenuContent, EveryShippedMenuSceneCompiles) {
  Registry registry;
  registerAdsScripts(registry);
  registerMenusScripts(registry);
  std::filesystem::path content = std::filesystem::path(FT_TEST_DATA_DIR) / "../content";
  // Written out by hand, so a new menu scene is covered only once its file is added here.
  for (const char* file :
       {"scenes/splash.json", "scenes/main_menu.json", "scenes/intro.json",
        "scenes/menu_scene.json", "scenes/levels_selection.json", "scenes/level_selection.json"}) {
    BlueprintResult r = compileSceneFile(content, file, registry);
    EXPECT_THAT(r.faults, ::testing::IsEmpty()) << file;
    EXPECT_TRUE(r.blueprint.has_value()) << file;
  }
}
