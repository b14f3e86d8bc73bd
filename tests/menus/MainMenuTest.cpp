/*
 * Plays the main menu and checks its banner, consent panel, sound switches, links and ways out by
 * what they leave behind: log lines, stored prefs, application state and shown objects. Following
 * a link writes an "app: open" line, so the tests read the address from the log. The link builder
 * is also tested directly, without a world. The last test runs the whole game headless from a
 * script and then opens the prefs store that the run left on disk.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "MenusFixture.hpp"
#include "app/GameRun.hpp"
#include "engine/prefs/DataDir.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "menus/MenuLinks.hpp"
#include "menus/PrivacyPolicy.hpp"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

TEST_F(MenusTest, MainMenuShowsTheBannerAndKeepsTheScreenAwake) {
  goWithAds("Main Menu");
  EXPECT_THAT(take(), Contains("banner#1: show"));
  EXPECT_TRUE(app_.screenAwake());
}

TEST_F(MenusTest, MainMenuWithoutAnAdManagerSaysSoAndStillKeepsTheScreenAwake) {
  start("Main Menu");
  EXPECT_TRUE(logged("menus: no ad manager is loaded; the main menu shows no banner"));
  EXPECT_TRUE(app_.screenAwake());
  EXPECT_THAT(take(), Not(Contains(HasSubstr(": show"))));
}

TEST_F(MenusTest, ConsentPanelOnAFreshStoreAgainAfterLaterNeverAfterAccept) {
  start("Main Menu");
  EXPECT_TRUE(shown("Privacy/Panel")) << "fresh store";
  click("Privacy/Panel/Later");
  EXPECT_FALSE(shown("Privacy/Panel"));
  EXPECT_EQ(prefs_->read("POLICY"), 0) << "Later stores nothing";
  // Loading the scene again over the same prefs stands for a later visit; only what was stored can
  // carry over.
  start("Main Menu");
  EXPECT_TRUE(shown("Privacy/Panel")) << "shown again on the next visit";
  click("Privacy/Panel/Accept");
  EXPECT_FALSE(shown("Privacy/Panel"));
  EXPECT_EQ(prefs_->read("POLICY"), 1);
  EXPECT_EQ(PrivacyPolicy::GetPolicyValue(*prefs_), 1);
  for (const char* scene : {"MenuScene", "Main Menu"}) {
    start(scene);
    EXPECT_FALSE(shown("Privacy/Panel")) << scene;
  }
}

TEST_F(MenusTest, PrivacyPageOpensAlsoAfterAccept) {
  start("Main Menu");
  script<PrivacyPolicy>("Privacy").Accept();
  // Called directly instead of clicked, because the Read button sits inside the panel that Accept
  // has just hidden.
  script<PrivacyPolicy>("Privacy").PrivacyPolicyRedirection();
  EXPECT_EQ(log_.lines().back(), "app: open https://bluehose.example.test/privacy.html");
}

TEST_F(MenusTest, SoundOffThenOnSwitchesTheVolumeAndTheButtons) {
  start("Main Menu");
  click("Menu/SettingsButton");
  ASSERT_TRUE(shown("Menu/Settings"));
  // The visible button names what a press will do, not the present state, so SoundOff is the one
  // shown while the sound is on.
  EXPECT_TRUE(shown("Menu/Settings/SoundOff")) << "as authored: sound on";
  click("Menu/Settings/SoundOff");
  EXPECT_EQ(app_.listenerVolume(), 0.0f);
  EXPECT_TRUE(shown("Menu/Settings/SoundOn"));
  EXPECT_FALSE(shown("Menu/Settings/SoundOff"));
  click("Menu/Settings/SoundOn");
  EXPECT_EQ(app_.listenerVolume(), 1.0f);
  EXPECT_TRUE(shown("Menu/Settings/SoundOff"));
  EXPECT_FALSE(shown("Menu/Settings/SoundOn"));
  click("Menu/Settings/Close");
  EXPECT_FALSE(shown("Menu/Settings"));
  EXPECT_THAT(prefs_->entries(), IsEmpty()) << "the volume is not saved";
}

TEST_F(MenusTest, PlayOpensTheTenSlotScreenAndLoadTheLevelShowsTheBarUntilTheSwitch) {
  start("Main Menu");
  click("Menu/Play");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "LevelsSelection");

  start("Main Menu");
  click("Menu/Intro");
  EXPECT_TRUE(shown("Loading"));
  EXPECT_TRUE(shown("Loading/Bar"));
  // Counts frames so that a switch that never comes fails the test after 100 steps instead of
  // looping forever.
  int n = 0;
  while (loader_->currentName() == "Main Menu") {
    steps(1);
    ASSERT_LT(++n, 100);
  }
  EXPECT_EQ(loader_->currentName(), "Intro");
  EXPECT_EQ(loader_->currentBuildIndex(), 2);
}

TEST_F(MenusTest, TheThreeLinksAreBuiltFromTheSettings) {
  start("Main Menu");
  click("Menu/More");
  // The developer name holds spaces and an ampersand. Unencoded, the ampersand would end the id
  // value and cut the name short, so it has to arrive as %26.
  EXPECT_EQ(
      log_.lines().back(),
      "app: open https://store.example.test/store/apps/developer?id=Blue+Hose+%26+Ladder+Studio");
  click("Menu/RateUs");
  EXPECT_EQ(log_.lines().back(),
            "app: open https://store.example.test/store/apps/details?id=com.bluehose.firerescue");
  click("Privacy/Panel/Read");
  EXPECT_EQ(log_.lines().back(), "app: open https://bluehose.example.test/privacy.html");
}

TEST(MenuLinks, QueryValuesArePercentEncodedWithSpacesAsPlus) {
  // A space becomes a plus, so a real plus has to become %2B or it would be read back as a space.
  // Encoding goes byte by byte: the two UTF-8 bytes of the letter in the fifth case give two
  // escapes, %C3%9C.
  struct Case {
    const char* value;
    const char* encoded;
  } cases[] = {
      {"Blue Hose Studio", "Blue+Hose+Studio"},
      {"safe-_.~09AZaz", "safe-_.~09AZaz"},
      {"A&B=C?#", "A%26B%3DC%3F%23"},
      {"a+b 100%", "a%2Bb+100%25"},
      {"\xC3\x9Cnal", "%C3%9Cnal"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encodeQueryValue(c.value), c.encoded) << c.value;
}

TEST(MenuLinks, AHostThatIsNotAHostNameRefusesTheLink) {
  LogBuffer log;
  // A port is accepted after the name. A slash, question mark, at sign or space is not, since each
  // would change how the rest of the address is read: after "evil.test/phish?" the fixed store
  // path would turn into query text.
  struct Case {
    const char* host;
    bool opens;
  } cases[] = {
      {"store.example.test", true}, {"store.example.test:8443", true}, {"", false},
      {"evil.test/phish?", false},  {"user@evil.test", false},         {"two words", false}};
  for (const Case& c : cases) {
    JsonSettings s({{"links", {{"storeHost", c.host}, {"applicationId", "com.x"}}}},
                   "settings.json", &log);
    MenuLinkAddress a = menuLink(MenuLink::GamePage, s);
    if (c.opens) {
      EXPECT_EQ(a.url, std::string("https://") + c.host + "/store/apps/details?id=com.x");
      EXPECT_THAT(a.problem, IsEmpty());
    } else {
      // A refused link has an empty url and a filled problem, the reverse of the accepted case, so
      // a caller can tell the two apart by either field.
      EXPECT_THAT(a.url, IsEmpty()) << c.host;
      EXPECT_THAT(a.problem, HasSubstr("is not a host name")) << c.host;
    }
  }
}

TEST_F(MenusTest, ARefusedLinkWritesOneLineAndOpensNothing) {
  JsonSettings shipped = settings_;
  settings_ = JsonSettings({{"links", {{"privacyHost", "evil.test/x?"}}}}, "settings.json", &log_);
  start("Main Menu");
  // Counted after the start because the scene writes lines of its own, such as the one about the
  // missing ad manager.
  size_t before = log_.lines().size();
  click("Privacy/Panel/Read");
  ASSERT_EQ(log_.lines().size(), before + 1);
  EXPECT_EQ(log_.lines().back(),
            "menus: 'evil.test/x?' from links.privacyHost is not a host name; the privacy "
            "policy link is not opened");
  settings_ = shipped;
}

// The whole game loop decides when a quit takes effect: the headless runner plays it.
TEST(MainMenuRun, QuitAndExitBothEndTheRunAfterTheFrameWithThePrefsSaved) {
  for (const char* button : {"Quit", "Exit"}) {
    Registry registry;
    registerAdsScripts(registry);
    registerMenusScripts(registry);
    fs::path dir = fs::temp_directory_path() / (std::string("ft-menus-quit-") + button);
    // A folder left by an interrupted run could hold a store with POLICY already at 1, and the
    // panel that the script clicks would then stay hidden.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each script line begins with the frame it plays in. Both clicks fall in frame 3, Accept
    // first, so the quit comes while POLICY has only just been set.
    std::ofstream(dir / "play.script")
        << "3 click Privacy/Panel/Accept\n3 click Menu/" << button << "\n";
    RunOptions o;
    o.content = menusContent();
    o.scene = "Main Menu";
    o.dataDir = dir / "data";
    // Only an upper limit: the dump has to report frame 3, which shows that the button ended the
    // run and not the frame count.
    o.frames = 600;
    o.script = dir / "play.script";
    o.dump = "-";
    std::ostringstream out, err;
    ASSERT_EQ(runGame(o, registry, out, err), 0) << err.str();
    auto d = nlohmann::json::parse(out.str());
    EXPECT_EQ(d["frame"], 3) << button;
    EXPECT_THAT(d["log"].get<std::vector<std::string>>(), Contains("app: quit requested"));
    LogBuffer log;
    // Opens the file again from disk, since a value seen only in the running game would not prove
    // that it was saved.
    auto saved = SqlitePrefsStore::open(dir / "data" / kPrefsFileName, log);
    EXPECT_EQ(saved->read("POLICY"), 1) << button;
    fs::remove_all(dir);
  }
}
