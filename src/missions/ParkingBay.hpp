#pragma once

// The parking rule both parking components share: corner flags, the gauge, the exit objects.
//
// Must: fill the gauge on `sp` by one step of 0.01 while the truck is inside all four corner
// volumes, drain and hide it otherwise, at most one step per `ratef` scaled seconds, and
// dismount in the frame the gauge is full; destroy the doors the truck leaves; hold the world
// time scale at 0 on every frame step while one of the class's pop-up flags is set.
//
// Assumes: the image widget clamps its fill into 0..1 on every write. The gauge reaches
// exactly 1.0 only through that clamp: from empty, 100 single-precision rises leave
// 0.99999934 and the 101st writes 1.0099994, stored as 1.0.
//
// Algorithm, per frame, on the scaled time of the frame: a rise when all four corners are
// held and the time is past `nextt`, which moves `nextt` on by `ratef`; then a fall when the
// time is still past `nextt` (so never in a frame that rose) and the gauge is below 1; then
// the dismount if the gauge reads exactly 1.0.

#include <string>

#include "platform/GameScript.hpp"
#include "platform/Time.hpp"
#include "platform/Widgets.hpp"

// Self declares the scene fields (count … count4, sp, nextt, ratef), the class-wide
// `popuobool` and `sairenbpool`, its corner tags `kCorners` and its `dismount()`.
template <class Self>
class ParkingBay : public GameScript {
 public:
  void OnBegin() override {
    Self& s = self();
    s.count = false;
    s.count2 = false;
    s.count3 = false;
    s.count4 = false;
    Self::popuobool = false;
    Self::sairenbpool = false;
  }

  void OnEnterVolume(SceneObject other) override {
    Self& s = self();
    log("a");
    const std::string& tag = other.tag();
    if (tag == Self::kCorners[0]) {
      s.count = true;
      log("alf");
    }
    if (tag == Self::kCorners[1]) s.count2 = true;
    if (tag == Self::kCorners[2]) s.count3 = true;
    if (tag == Self::kCorners[3]) s.count4 = true;
  }

  void OnExitVolume(SceneObject other) override {
    Self& s = self();
    // Destroying waits for the end of the frame, so every test below still reads the object.
    const std::string& tag = other.tag();
    if (tag == Self::kCorners[0]) s.count = false;
    if (tag == Self::kCorners[1]) s.count2 = false;
    if (tag == Self::kCorners[2]) s.count3 = false;
    if (tag == Self::kCorners[3]) s.count4 = false;
    if (tag == "DoorOpen") other.destroy();
    if (tag == "opn") log("okkk");
    const std::string& name = other.name();
    if (name == "Popup") {
      log("dd");
      Self::popuobool = true;
      other.destroy();
    }
    if (name == "sairen") {
      Self::sairenbpool = true;
      other.destroy();
    }
  }

  void OnFrame() override {
    Self& s = self();
    if (Self::popuobool) time().setTimeScale(0.0f);
    if (Self::sairenbpool) time().setTimeScale(0.0f);
    Image gauge(s.sp);
    if (!gauge.exists()) {
      // Without the image every read would say 0 and the bay could never fill; say so once.
      if (!reportedMissingGauge_) {
        reportedMissingGauge_ = true;
        log("missions: the parking gauge of '" + object().name() + "' has no Image");
      }
      return;
    }
    const float now = time().time();
    if (s.count && s.count2 && s.count3 && s.count4 && now > s.nextt) {
      s.nextt = now + s.ratef;
      gauge.setFillAmount(gauge.fillAmount() + 0.01f);
      s.sp.setActive(true);
    }
    if (now > s.nextt && gauge.fillAmount() < 1.0f) {
      s.nextt = now + s.ratef;
      gauge.setFillAmount(gauge.fillAmount() - 0.01f);
      s.sp.setActive(false);
    }
    if (gauge.fillAmount() == 1.0f) s.dismount();
  }

 protected:
  // The first steps of either dismount: the corners cleared, the gauge hidden and emptied, the
  // bay's marker hidden.
  void leaveTheBay() {
    Self& s = self();
    s.count = false;
    s.count2 = false;
    s.count3 = false;
    s.count4 = false;
    s.sp.setActive(false);
    Image(s.sp).setFillAmount(0.0f);
    s.Point.setActive(false);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }

  bool reportedMissingGauge_ = false;
};
