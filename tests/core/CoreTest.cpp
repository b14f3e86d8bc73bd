/*
 * Checks the shared game state, the spelling of saved keys and the coroutine that loads a level
 * behind a progress bar. For the last, Host starts the routine on a World stepped by hand, and
 * ScriptedScenes gives it a LoadHandle on a state the test holds too. The test writes progress or
 * done into that state, steps the world once and reads the bar.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/GameManager.hpp"
#include "core/LevelLoader.hpp"
#include "core/PrefsKeys.hpp"
#include "support/WorldKit.hpp"

// The instance is shared by the whole process, so these starting values hold only while no earlier
// test in the same run has changed them.
TEST(GameManager, OneInstanceWithItsStartingValues) {
  GameManager& a = GameManager::Instance();
  GameManager& b = GameManager::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.Total_Bullets, 10);
  EXPECT_EQ(a.selected_Car, 1);
  EXPECT_EQ(a.sound_Num, 1);
  EXPECT_EQ(a.selected_gun, 0);
  EXPECT_FALSE(a.car_park);
  EXPECT_FALSE(a.car.isSet());
  EXPECT_EQ(a.AdsCount + a.AdLimit + a.VideoAds_Count + a.selected_Level + a.selected_Controll, 0);
}

TEST(PrefsKeys, UnlockedKeyAppendsTheIndexInDecimal) {
  EXPECT_EQ(PrefsKeys::Unlocked(0), "Unlocked0");
  EXPECT_EQ(PrefsKeys::Unlocked(4), "Unlocked4");
  EXPECT_EQ(PrefsKeys::Unlocked(12), "Unlocked12");
}

namespace {
// Scenes whose one asynchronous load reports whatever progress the test sets.
class ScriptedScenes final : public Scenes {
 public:
  // Held by the test and by the handle that loadAsync gives out, so what the test writes here is
  // what the waiting routine finds at its next step.
  std::shared_ptr<SceneLoadState> state = std::make_shared<SceneLoadState>();
  int requested = -1;
  const std::string& currentName() const override { return name_; }
  int currentBuildIndex() const override { return 0; }
  void load(std::string_view) override {}
  LoadHandle loadAsync(int buildIndex) override {
    requested = buildIndex;
    return LoadHandle(state);
  }

 private:
  std::string name_ = "Menu";
};

class Host : public GameScript {
 public:
  Image fillImage;
  LoadHandle ao;
  ScriptedScenes* scenes = nullptr;
  bool withBar = true;
  void LoadTheLevel(int a) {
    startRoutine(LoadLevelWithRealProgressBar(*scenes, ao, a,
                                              withBar ? std::optional(fillImage) : std::nullopt));
  }
};
}  // namespace

TEST(LevelLoader, BarFollowsProgressAndIsFullOnlyAtExactlyPointNine) {
  WorldKit kit;
  World world(kit.services());
  ScriptType t = describeScript<Host>("Host");
  SceneObject bar = world.createObject("Bar");
  world.components(bar)->set(ImageData{}).fillAmount = 0.0f;
  auto* host = world.addScript<Host>(world.createObject("Menu"), t);
  ScriptedScenes scenes;
  host->scenes = &scenes;
  host->fillImage = Image(bar);
  host->LoadTheLevel(3);
  EXPECT_EQ(scenes.requested, 3) << "the load starts at once";
  EXPECT_TRUE(host->ao.allowSceneActivation());
  EXPECT_EQ(Image(bar).fillAmount(), 0.0f);
  // Compared exactly: 0.9 fills the bar, but 0.90001 shows as itself. The row after the full bar
  // expects 0.95 again, so a full bar must not stick.
  for (auto [progress, fill] : std::vector<std::pair<float, float>>{
           {0.3f, 0.3f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {0.95f, 0.95f}, {0.90001f, 0.90001f}}) {
    scenes.state->progress = progress;
    world.step();
    EXPECT_EQ(Image(bar).fillAmount(), fill) << progress;
  }
  scenes.state->done = true;
  world.step();
  EXPECT_EQ(world.scheduler().liveRoutines(), 0u) << "the routine ends when the load is done";

  host->withBar = false;
  Image(bar).setFillAmount(0.5f);
  scenes.state->done = false;
  host->LoadTheLevel(7);
  // With a bar this progress would fill it; the 0.5 set above has to survive.
  scenes.state->progress = 0.9f;
  world.step();
  EXPECT_EQ(Image(bar).fillAmount(), 0.5f) << "no bar, only waiting";
  EXPECT_EQ(world.scheduler().liveRoutines(), 1u);
}
