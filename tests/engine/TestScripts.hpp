/*
 * Gives the fixtures two script types whose fields and operations can be reached by name. Each
 * type's describe ties the names to its members, and registerTestScripts adds both types to a
 * registry. Their effects are easy to observe: a label, a log line, a saved value, a gauge or an
 * object switched on.
 */
#pragma once

#include <string>

#include "engine/registry/Registry.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

// Small script types for the scene-file and runner fixtures.
class Counter : public GameScript {
 public:
  TextLabel label;
  std::string next;
  int32_t step = 1;
  std::vector<SceneObject> extras;
  std::vector<int32_t> steps;

  void Add(int n) { count_ += n; }
  void Show() { label.setText(std::to_string(count_)); }
  void Leave() {
    scenes().load(next);
    prefs().write("left", count_);
  }
  void OnFrame() override {
    if (input().keyDown(Key::Escape)) log("escape");
  }
  static void describe(TypeBuilder<Counter>& t) {
    t.field("label", &Counter::label, FieldRule::mustSet())
        .field("next", &Counter::next)
        .field("step", &Counter::step)
        .field("extras", &Counter::extras)
        .field("steps", &Counter::steps)
        .op("Add", &Counter::Add)
        .op("Show", &Counter::Show)
        .op("Leave", &Counter::Leave);
  }

 private:
  // Not among the described fields: it starts at 0 and only Add changes it.
  int count_ = 0;
};

// Bumper::describe lists the names in this same order, so a new value needs its name at the
// matching place.
enum class Mode { Low, High };

class Bumper : public GameScript {
 public:
  Image gauge;
  SceneObject dia_success;
  ScriptRef<Counter> counter;
  Mode mode = Mode::Low;
  std::vector<SceneObject> corners;

  void OnEnterVolume(SceneObject other) override { log("enter " + other.tag()); }
  void OnHit(SceneObject) override {
    // From an empty gauge the third hit fills it: 0.34, 0.68, then 1.02, which passes the test
    // below. A step of 0.33 would stop at 0.99 and need a fourth.
    gauge.setFillAmount(gauge.fillAmount() + 0.34f);
    if (gauge.fillAmount() >= 1.0f) dia_success.setActive(true);
  }
  static void describe(TypeBuilder<Bumper>& t) {
    t.field("gauge", &Bumper::gauge)
        .field("dia_success", &Bumper::dia_success)
        .field("counter", &Bumper::counter)
        .enumField("mode", &Bumper::mode, {"Low", "High"})
        .field("corners", &Bumper::corners, FieldRule{false, 4});
  }
};

inline void registerTestScripts(Registry& r) {
  r.add<Counter>("Counter");
  r.add<Bumper>("Bumper");
}
