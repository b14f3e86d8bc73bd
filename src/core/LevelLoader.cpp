#include "core/LevelLoader.hpp"

Routine LoadLevelWithRealProgressBar(Scenes& scenes, LoadHandle& ao, int a,
                                     std::optional<Image> fillImage) {
  ao = scenes.loadAsync(a);
  ao.setAllowSceneActivation(true);
  while (!ao.isDone()) {
    if (fillImage) {
      fillImage->setFillAmount(ao.progress());
      // An equality test on purpose: the bar jumps to full only on a frame reading 0.9f.
      if (ao.progress() == 0.9f) fillImage->setFillAmount(1.0f);
    }
    co_await nextFrame();
  }
}
