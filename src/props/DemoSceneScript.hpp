#pragma once

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The level's opening cut-scene: shows the bus at 8 s and hands over to play at 13 s.
class DemoSceneScript : public GameScript {
 public:
  SceneObject busdemo;
  SceneObject followcam;
  SceneObject drivenbus;

  void OnBegin() override;

  void busActive();
  void GamePlay();

  static void describe(TypeBuilder<DemoSceneScript>& t);
};
