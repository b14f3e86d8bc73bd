/*
 * Tests the ad manager against simulated ad networks, inside levels that are started and stepped
 * like the game. Most checks compare the recorded network calls: take() hands over the calls made
 * since the last take, so a test drains it before the action it wants to observe. Others look at
 * the ads on screen, the log lines, or the scene and time scale after a level button is pressed.
 * Starting the scene "Start" is what brings a manager into being, so tests that use ads() start it
 * first.
 */
#include <algorithm>
#include <optional>

#include "../level/LevelFixture.hpp"
#include "ads/AdsManager.hpp"
#include "ads/AdsScripts.hpp"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The test levels with an ad manager on a persistent object of the start scene.
class AdsTest : public LevelTest {
 protected:
  // Ads load quickly unless a derived fixture passes its own configuration. The ad scripts are
  // registered here, before a test body starts a scene that uses them.
  explicit AdsTest(AdSimulatorConfig ads = quickLoads()) : LevelTest(std::move(ads)) {
    registerAdsScripts(registry_);
  }
  // Dereferences the current instance, so it must not be called before a scene with a manager has
  // started.
  AdsManager& ads() { return *AdsManager::instance; }
};

// Four presses over three networks: the fourth wraps round to the main network, which leaves the
// counter at 1.
TEST_F(AdsTest, OneManagerRotatesOverTheThreeNetworksAcrossLevels) {
  start("Start");
  ASSERT_NE(AdsManager::instance, nullptr);
  steps(5);  // banner and interstitial loaded
  // Drops the start-up calls, so each entry of `pressed` holds just what one button press caused.
  take();
  std::vector<std::vector<std::string>> pressed;
  for (const char* level : {"Level01", "Level02", "Level03", "Level04"}) {
    start(level);
    take();
    hud().Btn_Next();
    pressed.push_back(take());
    steps(1);
    EXPECT_EQ(loader_->currentName(), "LevelsSelection");
  }
  EXPECT_THAT(pressed[0], ElementsAre("interstitial#2: show"));
  EXPECT_THAT(pressed[1], ElementsAre("cached: showInterstitial Default"));
  EXPECT_THAT(pressed[2], ElementsAre("video: placementContent 9900", "video: show 9900"));
  // The shown interstitial is spent: the main network is asked for a new one.
  ASSERT_GE(pressed[3].size(), 2u);
  // The spent interstitial is destroyed before its replacement is created. The size check above
  // keeps both indexes valid.
  EXPECT_EQ(pressed[3][0], "interstitial#2: destroy");
  EXPECT_THAT(pressed[3][1], HasSubstr("main: createInterstitial interstitial#3"));
  EXPECT_EQ(ads().counter, 1);
}

// A turn without a loaded ad still counts: the counter moves to 1, and the second ShowAd goes to
// the cached network instead of trying the main one again.
TEST_F(AdsTest, ShowAdWithoutALoadedInterstitialRequestsOneAndStillMovesOn) {
  start("Start");  // the interstitial is not loaded yet
  take();
  ads().ShowAd();
  auto calls = take();
  EXPECT_THAT(calls, Not(Contains("interstitial#2: show")));
  EXPECT_THAT(calls, Contains(HasSubstr("main: createInterstitial interstitial#3")));
  EXPECT_EQ(ads().counter, 1);
  ads().ShowAd();
  EXPECT_THAT(take(), ElementsAre("cached: showInterstitial Default"));
}

// Called directly, outside ShowAd's rotation, so the counter stays at 0 even after two calls.
TEST_F(AdsTest, ShowAdWhenReadyLeavesTheRotationAlone) {
  start("Start");
  ads().ShowAdWhenReady();
  ads().ShowAdWhenReady();
  EXPECT_EQ(ads().counter, 0);
}

TEST_F(AdsTest, LiveAndTestIdentifiersAndTheVideoNetworkAlwaysInTestMode) {
  start("Start");
  auto live = take();
  EXPECT_THAT(live, Contains("main: initialize sim-app-pub-1111111111111111~2222222222"));
  EXPECT_THAT(live,
              Contains(HasSubstr("createBanner banner#1 sim-app-pub-1111111111111111/3333333333 "
                                 "adaptive-full-width top")));
  EXPECT_THAT(live,
              Contains(HasSubstr(
                  "createInterstitial interstitial#2 sim-app-pub-1111111111111111/4444444444")));
  EXPECT_THAT(live, Contains("video: initialize 9900 test=true"));

  AdsManager& m = ads();
  m.gameMode = AdsManager::Mode::Test;
  // Running the begin steps again by hand makes the same manager set itself up with the test
  // identifiers. Numbering continues across both kinds of ad, so banner#1 and interstitial#2 are
  // followed by banner#3 and interstitial#4.
  m.OnLoad();
  m.OnBegin();
  MainAdTestIds ids = sims_.networks().main->testIds();
  auto test = take();
  EXPECT_THAT(test, Contains("main: initialize " + ids.androidAppId));
  EXPECT_THAT(test, Contains(HasSubstr("createBanner banner#3 " + ids.androidBanner)));
  EXPECT_THAT(test,
              Contains(HasSubstr("createInterstitial interstitial#4 " + ids.androidInterstitial)));
  EXPECT_THAT(test, Contains("video: initialize 9900 test=true"));
  EXPECT_THAT(test, Contains("banner#1: destroy"))
      << "a second RequestBanner destroys the first banner";
  EXPECT_THAT(test, Contains("interstitial#2: destroy"));
  // The network's form: prefix, 16-digit publisher, '~' or '/', 10 digits.
  EXPECT_THAT(ids.androidAppId, ::testing::MatchesRegex("[a-z-]+-[0-9]{16}~[0-9]{10}"));
  EXPECT_THAT(ids.androidBanner, ::testing::MatchesRegex("[a-z-]+-[0-9]{16}/[0-9]{10}"));
}

TEST_F(AdsTest, EveryRequestCarriesBothTestDevicesInBuilderOrder) {
  // Runs through to the closing bracket, so an added, dropped or reordered builder step breaks the
  // match.
  const std::string steps =
      "; addKeyword game; setGender male; setBirthday 1985-1-1; "
      "tagForChildDirectedTreatment false; addExtra color_bg=9B30FF]";
  struct Case {
    int device;
    const char* id;
  } cases[] = {{0, "E7E7E7E7E7E7E7E7E7E7E7E7E7E7E7E7"},
               {1, "J7J7J7J7J7J7J7J7J7J7J7J7J7J7J7J7"},
               {2, "ABABABABABABABABABABABABABABABAB"},
               {7, AdsManager::kOtherDeviceId}};
  start("Start");
  for (const Case& c : cases) {
    ads().device = static_cast<AdsManager::TestingDevice>(c.device);
    // Run again after `device` changes and before the requests; the take() that follows drops any
    // calls it made.
    ads().OnLoad();
    take();
    ads().RequestBanner();
    ads().RequestInterstitial();
    auto calls = take();
    int loads = 0;
    for (const auto& call : calls) {
      if (call.find(": load [") == std::string::npos) continue;
      ++loads;
      EXPECT_THAT(call, HasSubstr(std::string("load [addTestDevice SIMULATOR; addTestDevice ") +
                                  c.id + steps));
    }
    // Without this count the loop would also pass if no load had been recorded. One load belongs
    // to the banner and one to the interstitial.
    EXPECT_EQ(loads, 2) << c.device;
  }
}

// What a player would see: the banner from its load until hidden, again once shown, gone
// once destroyed; each shown interstitial and video for its time, over the banner.
TEST_F(AdsTest, APlayerSeesTheBannerUntilHiddenAndEachShownAdForItsTime) {
  // Finds an ad on screen by name and returns a copy, or nothing when it is not up.
  auto up = [&](const std::string& name) -> std::optional<AdOnScreen> {
    for (const AdOnScreen& a : sims_.onScreen())
      if (a.name == name) return a;
    return std::nullopt;
  };
  start("Start");
  EXPECT_FALSE(up("banner#1")) << "not before it loads";
  // Ticks the ad simulators directly instead of stepping the world.
  for (int i = 0; i < 5; ++i)
    sims_.tick();
  std::optional<AdOnScreen> banner = up("banner#1");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->kind, AdOnScreen::Kind::Banner);
  EXPECT_EQ(banner->position, AdPosition::Top);
  EXPECT_TRUE(banner->size.adaptiveFullWidth);
  ads().HideBanner();
  EXPECT_FALSE(up("banner#1"));
  ads().ShowBanner();
  EXPECT_TRUE(up("banner#1"));

  struct Shown {
    void (AdsManager::*show)();
    const char* name;
    AdOnScreen::Kind kind;
    int frames;
  };
  // Each way of showing an ad is paired with the name, kind and number of frames the simulator
  // should give it.
  for (const Shown& s :
       {Shown{&AdsManager::ShowInterstitial, "interstitial#2", AdOnScreen::Kind::Interstitial,
              kInterstitialFrames},
        Shown{&AdsManager::ShowCachedInterstitial, "cached Default", AdOnScreen::Kind::Interstitial,
              kInterstitialFrames},
        Shown{&AdsManager::ShowAdWhenReady, "video 9900", AdOnScreen::Kind::Video, kVideoFrames}}) {
    SCOPED_TRACE(s.name);
    (ads().*s.show)();
    std::optional<AdOnScreen> ad = up(s.name);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->kind, s.kind);
    EXPECT_EQ(ad->shown, 0.0f);
    // Stops one tick short of the full time, where the ad must still be up; the single tick after
    // it must take it down. Together they pin the exact length.
    for (int i = 0; i < s.frames - 1; ++i)
      sims_.tick();
    ad = up(s.name);
    ASSERT_TRUE(ad) << "up for its whole time";
    EXPECT_GT(ad->shown, 0.9f);
    sims_.tick();
    EXPECT_FALSE(up(s.name));
    EXPECT_TRUE(up("banner#1"));
    EXPECT_EQ(sims_.onScreen().back().name, "banner#1") << "nothing else left up";
  }
  ads().DesroyBanner();
  EXPECT_TRUE(sims_.onScreen().empty());
}

class AdsFailingBannerTest : public AdsTest {
 protected:
  AdsFailingBannerTest() : AdsTest(failingBanner()) {}
  // Static because its result is an argument to the base constructor, before this object's own
  // part exists.
  static AdSimulatorConfig failingBanner() {
    AdSimulatorConfig c = quickLoads();
    c.banner.fail = true;
    c.banner.failMessage = "Network error";
    return c;
  }
};

// The failed banner does not hold back the interstitial, which still loads, opens and closes.
TEST_F(AdsFailingBannerTest, HandlersWriteTheirLinesAndTheBannerFailureItsOwnWording) {
  AdSimulators& sims = sims_;
  start("Start");
  for (int i = 0; i < 5; ++i)
    sims.tick();
  EXPECT_THAT(log_.lines(),
              Contains("HandleFailedToReceiveAd event received with message: Network error"));
  EXPECT_THAT(log_.lines(), Contains("HandleInterstitialLoaded event received"));
  ads().ShowInterstitial();
  // Enough ticks to outlast the interstitial, so that its closing line is logged as well.
  for (int i = 0; i < 70; ++i)
    sims.tick();
  EXPECT_THAT(log_.lines(), Contains("HandleInterstitialOpened event received"));
  EXPECT_THAT(log_.lines(), Contains("HandleInterstitialClosed event received"));
}

class AdsOtherContentTest : public ContentFixture {
 protected:
  static AdSimulatorConfig other() {
    AdSimulatorConfig c = quickLoads();
    c.videoContent = "other";
    return c;
  }
  // Builds on ContentFixture directly, so it names both sets of scripts itself.
  AdsOtherContentTest()
      : ContentFixture("scenes/level", {registerLevelScripts, registerAdsScripts}, 1.0f / 60.0f,
                       other()) {}
  AdsManager& ads() { return *AdsManager::instance; }
};

TEST_F(AdsOtherContentTest, ContentOfAnotherKindShowsNothing) {
  start("Start");
  take();
  ads().ShowAdWhenReady();
  // The manager asks what the placement holds and stops there: an exact match leaves no room for a
  // show call.
  EXPECT_THAT(take(), ElementsAre("video: placementContent 9900"));
}

TEST_F(AdsTest, BannerAndInterstitialCallsBeforeTheyExistDoNothing) {
  // A bare manager that never ran OnLoad or OnBegin, so it has requested no ads.
  AdsManager m;
  m.ShowBanner();
  m.HideBanner();
  m.DesroyBanner();
  m.ShowInterstitial();
  m.ShowVideoAd();
  EXPECT_EQ(m.bannerView, nullptr);
}

TEST_F(AdsTest, RestartInLevelFiveLandsInTheLevelListWithTheLoadingScreenAndTimeScaleOne) {
  start("Start");
  start("Level05");
  hud().Dia_Failed();
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
  hud().Btn_Restart();
  EXPECT_TRUE(shown("HUD/Loading")) << "the steps after the load request still run";
  EXPECT_EQ(world_.clock().timeScale(), 1.0f);
  // The load is only requested by the press; the scene changes on the next step, and to the level
  // list instead of Level05 again.
  EXPECT_EQ(loader_->currentName(), "Level05");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "LevelsSelection");
  EXPECT_EQ(ads().counter, 1);
}

TEST_F(AdsTest, ExitsWithoutAManagerLogAndStillLeave) {
  // Skips "Start", whose scene holds the manager, so the instance is null.
  start("Level02");
  ASSERT_EQ(AdsManager::instance, nullptr);
  hud().BtnLevels();
  steps(1);
  EXPECT_EQ(loader_->currentName(), "LevelsSelection");
  EXPECT_THAT(log_.lines(), Contains("level: no ad manager is loaded; leaving without an ad"));
}

TEST_F(AdsTest, DestroyedManagerIsNoLongerTheInstance) {
  start("Start");
  SceneObject holder = world_.findPath("AdsManager");
  ASSERT_EQ(AdsManager::instance, holder.script<AdsManager>());
  // Destroyed before any step, while the banner is still loading, so its load event would come too
  // late for the manager.
  holder.destroy();
  steps(3);
  EXPECT_EQ(AdsManager::instance, nullptr);
  // A banner event after the manager is gone reaches nobody.
  EXPECT_THAT(log_.lines(), Not(Contains("HandleAdLoaded event received")));
}

TEST_F(AdsTest, ACopiedManagerKeepsItsSettingsButNotTheOriginalsAds) {
  start("Start");
  AdsManager* original = AdsManager::instance;
  ASSERT_NE(original->bannerView, nullptr);
  // A value other than the starting 0, so finding 3 in the copy shows that the setting was carried
  // over.
  original->counter = 3;
  SceneObject copy = world_.findPath("AdsManager").copy({}, Quat{});
  AdsManager* twin = copy.script<AdsManager>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(AdsManager::instance, twin) << "the copy's OnLoad makes it the manager";
  EXPECT_EQ(twin->counter, 3);
  EXPECT_EQ(twin->androidAppId, original->androidAppId);
  EXPECT_NE(twin->bannerView, original->bannerView) << "a banner of its own";
}

TEST_F(AdsTest, MainMenuAndLevelButtonsLeaveWithoutTouchingTheTimeScale) {
  start("Start");
  start("Level02");
  hud().Dia_Paused();
  hud().Btn_MainMenu();
  steps(1);
  EXPECT_EQ(loader_->currentName(), "MenuScene");
  // The pause's time scale of 0 is still in force in the menu, whereas Btn_Restart puts it back to
  // 1.
  EXPECT_EQ(world_.clock().timeScale(), 0.0f);
}
