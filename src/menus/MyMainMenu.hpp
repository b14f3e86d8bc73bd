#pragma once

#include "menus/MenuLinks.hpp"
#include "platform/GameScript.hpp"
#include "platform/Scenes.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// The main menu: banner and screen kept awake at start; Play, the settings panel with the
// sound switch, the store links, quit, and loading by build index with a progress bar.
class MyMainMenu : public GameScript {
 public:
  SceneObject loadingScreenBG;
  SceneObject panelsetings;
  // Turns the sound on; visible while it is off.
  SceneObject on;
  // Turns the sound off; visible while it is on.
  SceneObject off;
  Image fillImage;

  void OnBegin() override;

  void Play();
  void onn();
  void offdd();
  void settings();
  void settingsoff();
  void More();
  void RateUs();
  void quit();
  void Exit();
  void LoadTheLevel(int a);

  static void describe(TypeBuilder<MyMainMenu>& t);

 private:
  void open(MenuLink link);

  LoadHandle ao;
};
