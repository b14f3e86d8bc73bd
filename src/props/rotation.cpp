/*
 * Scales the turn by frame time: 0.5 s gives 126 degrees.
 */
#include "props/rotation.hpp"

void rotation::OnFrame() {
  object().rotate({0.0f, 0.0f, time().deltaTime() * 360.0f * 0.7f});
}
