/*
 * Registers the props script classes with the catalog, each under a name spelled exactly like its
 * class. Each add() builds the class's type table through describeScript(), which needs the
 * complete class, hence the includes.
 */
#include "props/PropsScripts.hpp"

#include "props/ControlShift.hpp"
#include "props/DemoSceneScript.hpp"
#include "props/EnviornmnetLoader.hpp"
#include "props/FlashingLights.hpp"
#include "props/Projectile.hpp"
#include "props/RoatateCamera.hpp"
#include "props/Rotatewheels.hpp"
#include "props/SteeringPrefs.hpp"
#include "props/animslider.hpp"
#include "props/animslider1.hpp"
#include "props/animslider2.hpp"
#include "props/arrowoff.hpp"
#include "props/helideslvel3.hpp"
#include "props/offf.hpp"
#include "props/ok.hpp"
#include "props/rotation.hpp"
#include "props/tramsformchdemo.hpp"

void registerPropsScripts(ScriptCatalog& catalog) {
  // The string is separate from the template argument, so renaming a class does not change its
  // registered name; the two must be kept equal by hand.
  catalog.add<DemoSceneScript>("DemoSceneScript");
  catalog.add<helideslvel3>("helideslvel3");
  catalog.add<ok>("ok");
  catalog.add<offf>("offf");
  catalog.add<arrowoff>("arrowoff");
  catalog.add<EnviornmnetLoader>("EnviornmnetLoader");
  catalog.add<rotation>("rotation");
  catalog.add<Rotatewheels>("Rotatewheels");
  catalog.add<tramsformchdemo>("tramsformchdemo");
  catalog.add<RoatateCamera>("RoatateCamera");
  catalog.add<animslider>("animslider");
  catalog.add<animslider1>("animslider1");
  catalog.add<animslider2>("animslider2");
  catalog.add<ControlShift>("ControlShift");
  catalog.add<SteeringPrefs>("SteeringPrefs");
  catalog.add<FlashingLights>("FlashingLights");
  // Has no describe(), so its table lists no fields or operations, but it can still be created by
  // name.
  catalog.add<Projectile>("Projectile");
}
