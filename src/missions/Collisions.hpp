#pragma once

#include <cstdint>
#include <string>

#include "level/UIScript.hpp"
#include "platform/GameScript.hpp"
#include "platform/Routine.hpp"
#include "platform/ScriptRef.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// What the truck runs into on the road. Every member takes coins and hides `traffic` while the
// truck is inside a "Traffic" volume; they differ in what counts as a crash and in counting:
//
//   Collisions           crash on a solid "Destroy"
//   Collisions1          crash on a solid "Destroy" or "Traffic"
//   Collisions2          no crashes
//   Collisionschkpoints  no crashes; counts coins, removes "unn" markers, shows the parking
//                        point once enough coins are in
//
// Self declares the scene fields `script`, `ShowCrashed` and `traffic`.
template <class Self>
class CollisionsFamily : public GameScript {
 public:
  // Leaving any "Traffic" volume shows the traffic again, even from inside another one.
  void OnExitVolume(SceneObject other) override {
    if (other.tag() == "Traffic") self().traffic.setActive(true);
  }

 protected:
  // Takes a coin; true the first time a coin is taken. A destroyed coin stays until the end of
  // the frame, and another collider of the truck may enter it again meanwhile: hiding it at
  // once marks it as taken, so it is never counted twice.
  bool takeCoin(SceneObject other) {
    if (other.tag() != "Coin") return false;
    bool fresh = other.activeSelf();
    other.setActive(false);
    other.destroy();
    return fresh;
  }

  void hideTraffic(SceneObject other) {
    if (other.tag() == "Traffic") self().traffic.setActive(false);
  }

  // The notice at once, the failure four scaled seconds later; every crash has its own.
  void crash() {
    self().ShowCrashed.setActive(true);
    startRoutine(wait());
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }

  Routine wait() {
    co_await waitSeconds(4.0f);
    const ScriptRef<UIScript>& hud = self().script;
    if (UIScript* h = hud.get()) {
      h->Dia_Failed();
    } else if (!hud.isSet()) {
      log("missions: the crash of '" + object().name() + "' has no UIScript to report to");
    }
  }
};

class Collisions : public CollisionsFamily<Collisions> {
 public:
  ScriptRef<UIScript> script;
  SceneObject ShowCrashed;
  SceneObject traffic;

  void OnHit(SceneObject other) override;
  void OnEnterVolume(SceneObject other) override;

  static void describe(TypeBuilder<Collisions>& t);
};

class Collisions1 : public CollisionsFamily<Collisions1> {
 public:
  ScriptRef<UIScript> script;
  SceneObject ShowCrashed;
  SceneObject traffic;

  void OnHit(SceneObject other) override;
  void OnEnterVolume(SceneObject other) override;

  static void describe(TypeBuilder<Collisions1>& t);
};

class Collisions2 : public CollisionsFamily<Collisions2> {
 public:
  ScriptRef<UIScript> script;
  SceneObject ShowCrashed;
  SceneObject traffic;
  int32_t counter = 0;

  void OnEnterVolume(SceneObject other) override;

  static void describe(TypeBuilder<Collisions2>& t);
};

class Collisionschkpoints : public CollisionsFamily<Collisionschkpoints> {
 public:
  ScriptRef<UIScript> script;
  SceneObject ShowCrashed;
  SceneObject traffic;
  SceneObject ParkingPoint;
  int32_t counter = 0;       // coins taken in this level
  int32_t totalcounter = 0;  // coins the parking point asks for
  TextLabel counttxt;
  TextLabel totalounttxt;

  void OnBegin() override;
  void OnFrame() override;
  void OnEnterVolume(SceneObject other) override;

  static void describe(TypeBuilder<Collisionschkpoints>& t);
};
