/*
 * Switches a script on or off, keeping the cached runnable flag in step.
 */
#include "platform/GameScript.hpp"

void GameScript::setEnabled(bool enabled) {
  enabled_ = enabled;
  runnable_ = enabled_ && activeInHierarchy_;
}
