// The look-around camera.
//
// Each frame the pointer's movement since the last frame is added to the object's Euler
// angles: moving up turns it about x the opposite way (the view tilts up), moving right turns
// it about y the same way; z stays. The turn is per frame, not scaled by time, and the angles
// are not limited.

#include "props/RoatateCamera.hpp"

void RoatateCamera::OnFrame() {
  float mouseY = input().axis("Mouse Y");
  float mouseX = input().axis("Mouse X");
  SceneObject self = object();
  self.setEulerAngles(self.eulerAngles() + Vec3{-(mouseY * senstivity), mouseX * senstivity, 0.0f});
}

void RoatateCamera::describe(TypeBuilder<RoatateCamera>& t) {
  t.field("senstivity", &RoatateCamera::senstivity);
}
