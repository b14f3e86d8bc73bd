/*
 * Scales the step by frame time: 0.1 s gives 0.5 units.
 */
#include "props/tramsformchdemo.hpp"

void tramsformchdemo::OnFrame() {
  object().translate({0.0f, 0.0f, time().deltaTime() * 5.0f});
}
