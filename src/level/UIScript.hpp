#pragma once

#include <cstdint>

#include "platform/GameScript.hpp"
#include "platform/Scenes.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The level HUD: objective and time limit by build index, cash by progress, the countdown,
// pause, the result dialogs and the flying cash award.
class UIScript : public GameScript {
 public:
  int32_t score = 0;
  TextLabel levelTimeText;
  SceneObject btn_pause;
  SceneObject objective;
  SceneObject bomb;
  SceneObject DemoOn;
  SceneObject CamObj;
  SceneObject Helicopterfake03;
  SceneObject Helicopterorg03;
  SceneObject dia_pause;
  SceneObject dia_success;
  SceneObject dia_failed;
  SceneObject dia_cash;
  SceneObject dollarImage;
  SceneObject fadePanel;
  SceneObject HeadShotimg;
  TextLabel cashText;
  TextLabel objectiveText;
  TextLabel cashcomtxt;
  TextLabel dieenmytxt;
  TextLabel cashcomtxt1;
  TextLabel dieenmytxt1;
  TextLabel headshottext1;
  int32_t Cashfor = 0;
  int32_t cash = 0;
  SceneObject loadingScreenBG;

  static int32_t Counter;

  void OnBegin() override;
  void OnFrame() override;

  void BtnOk();
  void Dia_Success();
  void Dia_Failed();
  void Dia_Paused();
  void Btn_Paused();
  void Btn_Resume();
  void GiveCash();
  void HeadShot();
  void ShowFadePanel();

  // Leaving the level, each with the next ad of the rotation.
  void Btn_MainMenu();
  void BtnLevels();
  void Btn_Restart();
  void Btn_Next();
  // Shows the loading screen only; the argument is ignored and nothing is loaded here.
  void LoadTheLevel(int a);

  static void describe(TypeBuilder<UIScript>& t);

  // Seconds of level time left, for tests and the dump.
  float remainingTime() const { return levelTime; }
  bool countdownRunning() const { return startTime; }
  // Cash awarded in this level so far.
  int32_t cashEarned() const { return cashCounter; }

 private:
  // Run only as timed calls.
  void DollarMethod();
  void headshottime();
  void showNextAd();

  float levelTime = 100.0f;  // seconds
  int32_t cashCounter = 0;
  int32_t howManyCash = 0;
  Vec3 dollarPrePos;
  bool dollarCheck = false;
  bool startTime = false;
  LoadHandle ao;
};
