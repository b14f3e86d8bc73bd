#pragma once

#include <cstdint>
#include <vector>

#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// The showroom camera: browses the eleven vehicles, reveals showroom objects by progress,
// shows the objects of the vehicle on display, follows it, and starts play with a choice.
class SmoothCam : public GameScript {
 public:
  SceneObject target;
  // Untuned, all six tuning values are 0; Reset writes the usual ones.
  float distance = 0.0f;         // units behind the target, along its forward
  float height = 0.0f;           // units above the target, along its up
  float positionDamping = 0.0f;  // units per second, times TSpeed
  float rotationDamping = 0.0f;  // degrees per second, times Rspeed
  float TSpeed = 0.0f;
  float Rspeed = 0.0f;
  int32_t a = 0;
  int32_t count = 0;
  std::vector<SceneObject> selectAnimal;
  SceneObject start1;
  SceneObject start2;
  SceneObject start3;
  SceneObject start4;
  SceneObject start5;
  SceneObject start6;
  SceneObject start7;
  SceneObject start8;
  SceneObject start9;
  SceneObject start10;
  SceneObject dragon1;
  SceneObject d2;
  SceneObject d3;
  SceneObject sp1;
  SceneObject sp2;
  SceneObject sp3;
  SceneObject sp4;
  SceneObject sp5;
  SceneObject sp6;
  SceneObject sp7;
  SceneObject sp8;
  SceneObject sp9;
  SceneObject sp10;
  SceneObject sp11;
  SceneObject unlock11;
  SceneObject unlock222;
  SceneObject unlock33;
  SceneObject unlock44;
  int32_t Cashfor = 0;
  int32_t cash = 0;

  void OnFrame() override;
  void OnAfterFrame() override;

  void TargetChange();
  void RightArrow();
  void LeftArrow();

  void unlock1();
  void unlock2();
  void unlock3();
  void unlock4();
  void unlock5();
  void unlock6();
  void unlock7();
  void unlock8();
  void unlock9();
  void unlock10();
  void unlock111();

  void play1();
  void play2();
  void play3();
  void play4();
  void play5();
  void play6();
  void play7();
  void play8();
  void play9();
  void play10();
  void play11();

  void Reset();

  static void describe(TypeBuilder<SmoothCam>& t);

 private:
  bool ensureReferencesAreIntact();
  void revealByProgress();
  void showItemObjects();
  // `cash` at least `threshold`: set it to -threshold and show `reveal` (if any).
  void unlockAt(int32_t threshold, SceneObject reveal);
  void play(int32_t vehicle);

  // Set while an out-of-range `count` has been reported, so a stuck index logs once.
  bool reportedBadCount_ = false;
};
