// The showroom camera.
//
// Frame step: the progress reveal (`cash` reloaded from "cashall", then set to -200 × k for
// every k up to the progress, revealing start1 … start10), TargetChange (only the item at
// `count` active, its code saved, it becomes the target) and the item display (the objects
// of the item on show; items 2..10 are saved as the choice at once, items 0 and 1 only by
// their play buttons).
//
// After-frame step: the camera moves towards a point behind and above the target and turns
// to look at it, each bounded by a rate (units or degrees per scaled second), never by a
// fraction of the gap, so it settles exactly on a still goal and stands still at time scale 0.
//
// A `count` with no item behind it is reported once and leaves the items alone.

#include "garage/SmoothCam.hpp"

#include <array>
#include <string>

#include "core/PrefsKeys.hpp"

namespace {
constexpr int kItems = 11;

constexpr std::array<SceneObject SmoothCam::*, 10> kStarts = {
    &SmoothCam::start1, &SmoothCam::start2, &SmoothCam::start3, &SmoothCam::start4,
    &SmoothCam::start5, &SmoothCam::start6, &SmoothCam::start7, &SmoothCam::start8,
    &SmoothCam::start9, &SmoothCam::start10};

constexpr std::array<SceneObject SmoothCam::*, kItems> kSps = {
    &SmoothCam::sp1, &SmoothCam::sp2,  &SmoothCam::sp3, &SmoothCam::sp4,
    &SmoothCam::sp5, &SmoothCam::sp6,  &SmoothCam::sp7, &SmoothCam::sp8,
    &SmoothCam::sp9, &SmoothCam::sp10, &SmoothCam::sp11};

// "SelectedAnimal" by the item's object name; any other name counts as the first model.
int animalCode(const std::string& name) {
  if (name == "Dragon2") return 1;
  if (name == "Dragon3") return 2;
  if (name == "Dragon4") return 3;
  return 0;
}
}  // namespace

void SmoothCam::OnFrame() {
  revealByProgress();
  TargetChange();
  showItemObjects();
}

void SmoothCam::revealByProgress() {
  cash = prefs().read(PrefsKeys::cashall);
  Cashfor = prefs().read(PrefsKeys::opll);
  for (int k = 1; k <= 10 && Cashfor >= k; ++k) {
    cash = -(200 * k);
    (this->*kStarts[k - 1]).setActive(true);
    if (k == 1) log("200");
    if (k == 2) log("400");
  }
}

void SmoothCam::TargetChange() {
  int n = static_cast<int>(selectAnimal.size());
  if (count < 0 || count >= kItems || count >= n) {
    if (!reportedBadCount_) {
      reportedBadCount_ = true;
      log("garage: SmoothCam on '" + object().name() + "' has no showroom item " +
          std::to_string(count) + " (it has " + std::to_string(n) + ")");
    }
    return;
  }
  reportedBadCount_ = false;
  for (int p = 0; p < n; ++p) {
    const SceneObject& item = selectAnimal[p];
    if (p != count) {
      item.setActive(false);
      continue;
    }
    item.setActive(true);
    const std::string& name = item.name();
    prefs().write(PrefsKeys::SelectedAnimal, animalCode(name));
    if (name == "Dragon2" && prefs().read(PrefsKeys::locii) == 2) log("good");
    if (name == "Dragon4" && prefs().read(PrefsKeys::locii2) == 2) log("good1");
  }
  target = selectAnimal[count];
}

void SmoothCam::showItemObjects() {
  if (count < 0 || count >= kItems) return;
  if (count <= 2) {
    dragon1.setActive(count == 0);
    d2.setActive(count == 1);
    d3.setActive(count == 2);
  }
  for (int k = 0; k < kItems; ++k)
    (this->*kSps[k]).setActive(k == count);
  if (count >= 2) prefs().write(PrefsKeys::PlayerInfo, count);
}

void SmoothCam::OnAfterFrame() {
  if (!ensureReferencesAreIntact()) return;
  SceneObject self = object();
  Vec3 targetPos = target.position();
  Vec3 up = target.up();
  Vec3 wanted = targetPos + up * height - target.forward() * distance;
  Vec3 from = self.position();
  Quat fromRotation = self.rotation();
  // Looks from where the camera stood before this step's move.
  Quat wantedRotation = lookRotation(targetPos - from, up);
  float dt = time().deltaTime();
  self.setPosition(moveTowards(from, wanted, positionDamping * dt * TSpeed));
  self.setRotation(rotateTowards(fromRotation, wantedRotation, rotationDamping * dt * Rspeed));
}

bool SmoothCam::ensureReferencesAreIntact() {
  // A destroyed target is as missing as an unset one: there is nothing left to follow.
  if (target.alive()) return true;
  log("No target is set in the SmoothFollow Script attached to " + object().name());
  setEnabled(false);
  return false;
}

void SmoothCam::RightArrow() {
  count = count < 10 ? count + 1 : 0;
  log(std::to_string(count));
}

void SmoothCam::LeftArrow() {
  // From the first item the left arrow goes to the third, not round to the last.
  count = count != 0 ? count - 1 : 2;
  log(std::to_string(count));
}

void SmoothCam::unlockAt(int32_t threshold, SceneObject reveal) {
  if (cash < threshold) return;
  cash = -threshold;
  reveal.setActive(true);
}

void SmoothCam::unlock1() {
  unlockAt(200, start1);
}
void SmoothCam::unlock2() {
  unlockAt(400, start2);
}
void SmoothCam::unlock3() {
  unlockAt(600, {});
}
void SmoothCam::unlock4() {
  unlockAt(800, {});
}
void SmoothCam::unlock5() {
  unlockAt(1000, {});
}
void SmoothCam::unlock6() {
  unlockAt(1200, {});
}
void SmoothCam::unlock7() {
  unlockAt(1400, {});
}
void SmoothCam::unlock8() {
  unlockAt(1600, {});
}
void SmoothCam::unlock9() {
  unlockAt(1800, {});
}
void SmoothCam::unlock10() {
  unlockAt(2000, {});
}
void SmoothCam::unlock111() {
  unlockAt(2200, {});
}

void SmoothCam::play(int32_t vehicle) {
  prefs().write(PrefsKeys::PlayerInfo, vehicle);
  scenes().load("Level Selection");
}

void SmoothCam::play1() {
  play(0);
}
void SmoothCam::play2() {
  play(1);
}
void SmoothCam::play3() {
  play(2);
}
void SmoothCam::play4() {
  play(3);
}
void SmoothCam::play5() {
  play(4);
}
void SmoothCam::play6() {
  play(5);
}
void SmoothCam::play7() {
  play(6);
}
void SmoothCam::play8() {
  play(7);
}
void SmoothCam::play9() {
  play(8);
}
void SmoothCam::play10() {
  play(9);
}
void SmoothCam::play11() {
  play(10);
}

void SmoothCam::Reset() {
  distance = 3.0f;
  height = 1.0f;
  positionDamping = 6.0f;
  rotationDamping = 60.0f;
}

void SmoothCam::describe(TypeBuilder<SmoothCam>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("target", &SmoothCam::target)
      .field("distance", &SmoothCam::distance)
      .field("height", &SmoothCam::height)
      .field("positionDamping", &SmoothCam::positionDamping)
      .field("rotationDamping", &SmoothCam::rotationDamping)
      .field("TSpeed", &SmoothCam::TSpeed)
      .field("Rspeed", &SmoothCam::Rspeed)
      .field("a", &SmoothCam::a)
      .field("count", &SmoothCam::count)
      .field("selectAnimal", &SmoothCam::selectAnimal, used)
      .field("start1", &SmoothCam::start1, used)
      .field("start2", &SmoothCam::start2, used)
      .field("start3", &SmoothCam::start3, used)
      .field("start4", &SmoothCam::start4, used)
      .field("start5", &SmoothCam::start5, used)
      .field("start6", &SmoothCam::start6, used)
      .field("start7", &SmoothCam::start7, used)
      .field("start8", &SmoothCam::start8, used)
      .field("start9", &SmoothCam::start9, used)
      .field("start10", &SmoothCam::start10, used)
      .field("dragon1", &SmoothCam::dragon1, used)
      .field("d2", &SmoothCam::d2, used)
      .field("d3", &SmoothCam::d3, used)
      .field("sp1", &SmoothCam::sp1, used)
      .field("sp2", &SmoothCam::sp2, used)
      .field("sp3", &SmoothCam::sp3, used)
      .field("sp4", &SmoothCam::sp4, used)
      .field("sp5", &SmoothCam::sp5, used)
      .field("sp6", &SmoothCam::sp6, used)
      .field("sp7", &SmoothCam::sp7, used)
      .field("sp8", &SmoothCam::sp8, used)
      .field("sp9", &SmoothCam::sp9, used)
      .field("sp10", &SmoothCam::sp10, used)
      .field("sp11", &SmoothCam::sp11, used)
      .field("unlock11", &SmoothCam::unlock11)
      .field("unlock222", &SmoothCam::unlock222)
      .field("unlock33", &SmoothCam::unlock33)
      .field("unlock44", &SmoothCam::unlock44)
      .field("Cashfor", &SmoothCam::Cashfor)
      .field("cash", &SmoothCam::cash);
  t.op("TargetChange", &SmoothCam::TargetChange)
      .op("RightArrow", &SmoothCam::RightArrow)
      .op("LeftArrow", &SmoothCam::LeftArrow)
      .op("unlock1", &SmoothCam::unlock1)
      .op("unlock2", &SmoothCam::unlock2)
      .op("unlock3", &SmoothCam::unlock3)
      .op("unlock4", &SmoothCam::unlock4)
      .op("unlock5", &SmoothCam::unlock5)
      .op("unlock6", &SmoothCam::unlock6)
      .op("unlock7", &SmoothCam::unlock7)
      .op("unlock8", &SmoothCam::unlock8)
      .op("unlock9", &SmoothCam::unlock9)
      .op("unlock10", &SmoothCam::unlock10)
      .op("unlock111", &SmoothCam::unlock111)
      .op("play1", &SmoothCam::play1)
      .op("play2", &SmoothCam::play2)
      .op("play3", &SmoothCam::play3)
      .op("play4", &SmoothCam::play4)
      .op("play5", &SmoothCam::play5)
      .op("play6", &SmoothCam::play6)
      .op("play7", &SmoothCam::play7)
      .op("play8", &SmoothCam::play8)
      .op("play9", &SmoothCam::play9)
      .op("play10", &SmoothCam::play10)
      .op("play11", &SmoothCam::play11)
      .op("Reset", &SmoothCam::Reset);
}
