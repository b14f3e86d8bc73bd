/*
 * Routes the truck's contacts to the shared steps of CollisionsFamily: a solid hit may end in
 * crash(), and a volume entry goes through takeCoin() and then hideTraffic(). Those helpers work
 * on the `script`, `ShowCrashed` and `traffic` fields that each describe() lists.
 * Collisionschkpoints also keeps a count, raised on entry and read on every frame to refresh two
 * labels and open the parking point.
 */
#include "missions/Collisions.hpp"

#include <string>

void Collisions::OnHit(SceneObject other) {
  if (other.tag() == "Destroy") crash();
}

void Collisions::OnEnterVolume(SceneObject other) {
  takeCoin(other);
  hideTraffic(other);
}

void Collisions::describe(TypeBuilder<Collisions>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("script", &Collisions::script, used)
      .field("ShowCrashed", &Collisions::ShowCrashed, used)
      .field("traffic", &Collisions::traffic, used);
}

void Collisions1::OnHit(SceneObject other) {
  if (other.tag() == "Destroy") crash();
  // An object has one tag, so a hit starts at most one crash(). Crashes wait separately: hits at
  // 10 s and 11 s report at about 14 s and 15 s.
  if (other.tag() == "Traffic") crash();
}

void Collisions1::OnEnterVolume(SceneObject other) {
  takeCoin(other);
  hideTraffic(other);
}

void Collisions1::describe(TypeBuilder<Collisions1>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("script", &Collisions1::script, used)
      .field("ShowCrashed", &Collisions1::ShowCrashed, used)
      .field("traffic", &Collisions1::traffic, used);
}

void Collisions2::OnEnterVolume(SceneObject other) {
  takeCoin(other);
  hideTraffic(other);
}

void Collisions2::describe(TypeBuilder<Collisions2>& t) {
  // `script` and `ShowCrashed` may stay empty here, since no method of this class calls crash().
  t.field("script", &Collisions2::script)
      .field("ShowCrashed", &Collisions2::ShowCrashed)
      .field("traffic", &Collisions2::traffic, FieldRule::mustSet())
      .field("counter", &Collisions2::counter);
}

void Collisionschkpoints::OnBegin() {
  counter = 0;
}

// With `totalcounter` at 0 the parking point opens on the first frame, as 0 >= 0. Nothing here
// hides it again.
void Collisionschkpoints::OnFrame() {
  counttxt.setText(std::to_string(counter));
  totalounttxt.setText(std::to_string(totalcounter));
  // At or past the target: two coins taken in one frame can carry the count past it, and the
  // bay must still open.
  if (counter >= totalcounter) ParkingPoint.setActive(true);
}

void Collisionschkpoints::OnEnterVolume(SceneObject other) {
  if (takeCoin(other)) counter += 1;
  if (other.tag() == "unn") other.destroy();
  hideTraffic(other);
}

void Collisionschkpoints::describe(TypeBuilder<Collisionschkpoints>& t) {
  const FieldRule used = FieldRule::mustSet();
  t.field("script", &Collisionschkpoints::script)
      .field("ShowCrashed", &Collisionschkpoints::ShowCrashed)
      .field("traffic", &Collisionschkpoints::traffic, used)
      .field("ParkingPoint", &Collisionschkpoints::ParkingPoint, used)
      .field("counter", &Collisionschkpoints::counter)
      .field("totalcounter", &Collisionschkpoints::totalcounter)
      .field("counttxt", &Collisionschkpoints::counttxt, used)
      .field("totalounttxt", &Collisionschkpoints::totalounttxt, used);
}
