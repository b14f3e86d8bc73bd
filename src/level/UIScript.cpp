/*
 * Runs a level's HUD from the opening objective to the way out. OnBegin picks the cash, text and
 * time limit; BtnOk closes the objective and sets startTime, and from then on OnFrame counts
 * levelTime down and ends in Dia_Failed. GiveCash only starts the award: OnFrame moves the image
 * while dollarCheck is set, and DollarMethod pays out and ends the flight two seconds later.
 * Dia_Success saves progress in the same "opll" entry that the level screens read to unlock
 * buttons.
 */
#include "level/UIScript.hpp"

#include <string>

#include "ads/AdsManager.hpp"
#include "core/PrefsKeys.hpp"
#include "level/Objectives.hpp"

int32_t UIScript::Counter = 0;

namespace {
// "1000" for 1000, "150.5" for 150.5: the shortest form that reads back the same.
std::string numberText(float v) {
  // std::to_string writes six decimals, so 150.5 arrives as "150.500000" and is cut to "150.5".
  // For 1000 the point stops the cut at "1000.", which protects the zeros of the whole part; the
  // point itself goes next.
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

void UIScript::OnBegin() {
  int opll = prefs().read(PrefsKeys::opll);
  log(std::to_string(opll));
  log(std::to_string(opll));
  Cashfor = opll;
  // With no award for this progress, cash keeps its authored value and the saved cashall is left
  // alone.
  if (auto award = cashForProgress(Cashfor)) {
    cash = *award;
    prefs().write(PrefsKeys::cashall, cash);
  }
  time().setTimeScale(0.0f);
  cashCounter = 0;
  howManyCash = 0;
  dollarCheck = false;
  int index = scenes().currentBuildIndex();
  if (const Objective* o = objectiveFor(index)) {
    objectiveText.setText(o->text);
    levelTime = o->levelTime;
    if (index == 1) log("Level Time " + numberText(levelTime));
  } else {
    levelTime = kDefaultLevelTime;
  }
}

// The time scale is set afresh here every frame, so a value set elsewhere lasts only until the
// next frame. A lasting stop needs dia_pause active, or a call that stops the world again each
// frame.
void UIScript::OnFrame() {
  // The pause dialog holds the world until Resume, or a back key's OK for one frame.
  time().setTimeScale(dia_pause.activeInHierarchy() ? 0.0f : 1.0f);
  if (input().keyDown(Key::Escape)) BtnOk();
  // The pause key (P, a controller's Start) opens the pause dialog and closes it again.
  if (input().keyDown(Key::P)) {
    if (dia_pause.activeSelf()) {
      Btn_Resume();
    } else {
      Btn_Paused();
    }
  }
  if (startTime) levelTime -= time().deltaTime();
  // The level fails below one second, not at zero: a limit of 520 runs out after just over 519
  // counted seconds. Once below, this runs every frame, and it must come after the time scale line
  // above, which would otherwise set the world running again.
  if (levelTime < 1.0f) Dia_Failed();
  if (dollarCheck) {
    Vec3 target = dia_cash.child(0).position();
    // Moves a share of the way from the current position: a frame of 0.02 s gives a factor of
    // 0.03. The image therefore slows as it nears the target, and it is DollarMethod, not arrival,
    // that ends the flight.
    dollarImage.setPosition(slerp(dollarImage.position(), target, 1.5f * time().deltaTime()));
  }
}

// Also reached through Escape at any moment of the level, so it may run more than once; a repeat
// sets the same states again and does not reset levelTime.
void UIScript::BtnOk() {
  time().setTimeScale(1.0f);
  startTime = true;
  objective.setActive(false);
  DemoOn.setActive(true);
  CamObj.setActive(false);
  const std::string& scene = scenes().currentName();
  if (scene == "Level01") {
    Helicopterfake03.setActive(false);
    Helicopterorg03.setActive(true);
  }
  if (scene == "Level06") {
    Helicopterfake03.setActive(false);
    Helicopterorg03.setActive(true);
  }
}

void UIScript::Dia_Success() {
  if (scenes().currentName() != "Level12") {
    int index = scenes().currentBuildIndex();
    // Progress only goes up: finishing build index 3 with 5 saved keeps 5. "Level12" is left out
    // above and saves nothing.
    if (prefs().read(PrefsKeys::opll) < index) prefs().write(PrefsKeys::opll, index);
  }
  btn_pause.setActive(false);
  dia_success.setActive(true);
}

// May be called frame after frame, by OnFrame here and by timerscript once its own time is out, so
// it should do nothing that must happen only once.
void UIScript::Dia_Failed() {
  time().setTimeScale(0.0f);
  dia_failed.setActive(true);
}

void UIScript::Dia_Paused() {
  time().setTimeScale(0.0f);
  dia_pause.setActive(true);
}

void UIScript::Btn_Paused() {
  Dia_Paused();
}

// Hiding dia_pause is what keeps the world running; with the dialog still active, OnFrame would
// set the scale back to 0 on the next frame.
void UIScript::Btn_Resume() {
  time().setTimeScale(1.0f);
  dia_pause.setActive(false);
}

void UIScript::GiveCash() {
  dollarImage.setActive(true);
  dollarCheck = true;
  // The string must match the operation name registered in describe; the same goes for
  // "headshottime" in HeadShot.
  invoke("DollarMethod", 2.0f);
}

// The payout happens here and not in GiveCash: 50 is added to this level's tally and to the saved
// Cash. The image is then put back and hidden, ready for the next award.
void UIScript::DollarMethod() {
  cashCounter += 50;
  howManyCash = 50;
  prefs().write(PrefsKeys::Cash, prefs().read(PrefsKeys::Cash) + howManyCash);
  dollarCheck = false;
  dollarImage.setPosition(dollarPrePos);
  dollarImage.setActive(false);
}

void UIScript::HeadShot() {
  HeadShotimg.setActive(true);
  invoke("headshottime", 2.0f);
}

void UIScript::headshottime() {
  HeadShotimg.setActive(false);
}

void UIScript::ShowFadePanel() {
  fadePanel.setActive(true);
}

void UIScript::showNextAd() {
  // The ad manager lives on a persistent object of the first scene; a level started on its
  // own has none, and leaves without an ad.
  if (AdsManager::instance != nullptr) {
    AdsManager::instance->ShowAd();
  } else {
    log("level: no ad manager is loaded; leaving without an ad");
  }
}

void UIScript::Btn_MainMenu() {
  showNextAd();
  scenes().load("MenuScene");
}

void UIScript::BtnLevels() {
  showNextAd();
  scenes().load("LevelsSelection");
}

// Leads to the level list rather than reloading this level. The scale goes back to 1 because a
// result or pause dialog may have stopped the world.
void UIScript::Btn_Restart() {
  showNextAd();
  scenes().load("LevelsSelection");
  time().setTimeScale(1.0f);
  LoadTheLevel(0);
}

void UIScript::Btn_Next() {
  showNextAd();
  time().setTimeScale(1.0f);
  // The loading screen comes before the load here and after it in Btn_Restart; either order works,
  // as a load takes effect only once the operation has returned.
  LoadTheLevel(0);
  scenes().load("LevelsSelection");
}

void UIScript::LoadTheLevel(int /*a*/) {
  loadingScreenBG.setActive(true);
}

void UIScript::describe(TypeBuilder<UIScript>& t) {
  // Marks the references this class uses in any level. The helicopter pair stays optional because
  // only "Level01" and "Level06" touch it.
  const FieldRule used = FieldRule::mustSet();
  t.field("score", &UIScript::score)
      .field("levelTimeText", &UIScript::levelTimeText)
      .field("btn_pause", &UIScript::btn_pause, used)
      .field("objective", &UIScript::objective, used)
      .field("bomb", &UIScript::bomb)
      .field("DemoOn", &UIScript::DemoOn, used)
      .field("CamObj", &UIScript::CamObj, used)
      .field("Helicopterfake03", &UIScript::Helicopterfake03)
      .field("Helicopterorg03", &UIScript::Helicopterorg03)
      .field("dia_pause", &UIScript::dia_pause, used)
      .field("dia_success", &UIScript::dia_success, used)
      .field("dia_failed", &UIScript::dia_failed, used)
      .field("dia_cash", &UIScript::dia_cash, used)
      .field("dollarImage", &UIScript::dollarImage, used)
      .field("fadePanel", &UIScript::fadePanel, used)
      .field("HeadShotimg", &UIScript::HeadShotimg, used)
      .field("cashText", &UIScript::cashText)
      .field("objectiveText", &UIScript::objectiveText, used)
      .field("cashcomtxt", &UIScript::cashcomtxt)
      .field("dieenmytxt", &UIScript::dieenmytxt)
      .field("cashcomtxt1", &UIScript::cashcomtxt1)
      .field("dieenmytxt1", &UIScript::dieenmytxt1)
      .field("headshottext1", &UIScript::headshottext1)
      .field("Cashfor", &UIScript::Cashfor)
      .field("cash", &UIScript::cash)
      .field("loadingScreenBG", &UIScript::loadingScreenBG, used);
  t.op("BtnOk", &UIScript::BtnOk)
      .op("Dia_Success", &UIScript::Dia_Success)
      .op("Dia_Failed", &UIScript::Dia_Failed)
      .op("Dia_Paused", &UIScript::Dia_Paused)
      .op("Btn_Paused", &UIScript::Btn_Paused)
      .op("Btn_Resume", &UIScript::Btn_Resume)
      .op("GiveCash", &UIScript::GiveCash)
      .op("DollarMethod", &UIScript::DollarMethod)
      .op("HeadShot", &UIScript::HeadShot)
      .op("headshottime", &UIScript::headshottime)
      .op("ShowFadePanel", &UIScript::ShowFadePanel)
      .op("Btn_MainMenu", &UIScript::Btn_MainMenu)
      .op("BtnLevels", &UIScript::BtnLevels)
      .op("Btn_Restart", &UIScript::Btn_Restart)
      .op("Btn_Next", &UIScript::Btn_Next)
      .op("LoadTheLevel", &UIScript::LoadTheLevel);
}
