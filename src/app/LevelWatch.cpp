/*
 * Follows the HUD's clock frame by frame and keeps handles to coins, counting the dead ones as
 * taken.
 */
#include "app/LevelWatch.hpp"

#include "level/UIScript.hpp"

void LevelWatch::observe(World& world) {
  if (world.layoutVersion() != layout_) {
    layout_ = world.layoutVersion();
    hud_ = firstScript<UIScript>(world);
    for (SceneObject o : world.objects())
      if (o.tag() == "Coin" && seen_.insert({o.id().index, o.id().generation}).second)
        coins_.push_back(o);
  }
  if (hud_ == nullptr) return;
  // Fixed once: a limit of 60 with 45 left gives used() 15.
  if (!limit_ && !hud_->countdownRunning()) limit_ = hud_->remainingTime();
  left_ = hud_->remainingTime();
}

int LevelWatch::coinsTaken() const {
  int n = 0;
  for (SceneObject c : coins_)
    if (!c.alive()) ++n;
  return n;
}
