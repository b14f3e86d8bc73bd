/*
 * Copies the environment at its own world pose, with one static flag that makes every loader skip
 * its work meanwhile.
 */
#include "props/EnviornmnetLoader.hpp"

bool EnviornmnetLoader::copying = false;

void EnviornmnetLoader::OnLoad() {
  if (copying || !environment.check()) return;
  copying = true;
  environment.copy(environment.position(), environment.rotation());
  copying = false;
}

void EnviornmnetLoader::describe(TypeBuilder<EnviornmnetLoader>& t) {
  t.field("environment", &EnviornmnetLoader::environment, FieldRule::mustSet());
}
