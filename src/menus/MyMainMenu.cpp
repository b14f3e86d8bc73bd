#include "menus/MyMainMenu.hpp"

#include <string>

#include "ads/AdsManager.hpp"
#include "core/LevelLoader.hpp"

void MyMainMenu::OnBegin() {
  // The ad manager lives on a persistent object of the first scene; a menu opened on its own
  // has none and shows no banner.
  if (AdsManager::instance != nullptr) {
    AdsManager::instance->ShowBanner();
  } else {
    log("menus: no ad manager is loaded; the main menu shows no banner");
  }
  app().keepScreenAwake(true);
}

void MyMainMenu::Play() {
  scenes().load("LevelsSelection");
}

// The volume is the running process's only: not saved, so each launch starts at the
// platform's default with the buttons as authored.
void MyMainMenu::onn() {
  app().setListenerVolume(1.0f);
  off.setActive(true);
  on.setActive(false);
}

void MyMainMenu::offdd() {
  app().setListenerVolume(0.0f);
  off.setActive(false);
  on.setActive(true);
}

void MyMainMenu::settings() {
  panelsetings.setActive(true);
}

void MyMainMenu::settingsoff() {
  panelsetings.setActive(false);
}

void MyMainMenu::More() {
  open(MenuLink::DeveloperApps);
}

void MyMainMenu::RateUs() {
  open(MenuLink::GamePage);
}

void MyMainMenu::quit() {
  app().quit();
}

void MyMainMenu::Exit() {
  app().quit();
}

void MyMainMenu::LoadTheLevel(int a) {
  loadingScreenBG.setActive(true);
  fillImage.object().setActive(true);
  startRoutine(LoadLevelWithRealProgressBar(scenes(), ao, a, fillImage));
}

void MyMainMenu::open(MenuLink link) {
  // GameScript::settings(), not the operation of the same name that opens the panel.
  std::string problem = openMenuLink(link, GameScript::settings(), app());
  if (!problem.empty()) log(problem);
}

void MyMainMenu::describe(TypeBuilder<MyMainMenu>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("loadingScreenBG", &MyMainMenu::loadingScreenBG, used)
      .field("panelsetings", &MyMainMenu::panelsetings, used)
      .field("on", &MyMainMenu::on, used)
      .field("off", &MyMainMenu::off, used)
      .field("fillImage", &MyMainMenu::fillImage, used);
  t.op("Play", &MyMainMenu::Play)
      .op("onn", &MyMainMenu::onn)
      .op("offdd", &MyMainMenu::offdd)
      .op("settings", &MyMainMenu::settings)
      .op("settingsoff", &MyMainMenu::settingsoff)
      .op("More", &MyMainMenu::More)
      .op("RateUs", &MyMainMenu::RateUs)
      .op("quit", &MyMainMenu::quit)
      .op("Exit", &MyMainMenu::Exit)
      .op("LoadTheLevel", &MyMainMenu::LoadTheLevel);
}
