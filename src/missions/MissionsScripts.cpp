/*
 * Adds the mission components to the catalog, each under a string equal to its class name. The
 * templates ParkingBay and CollisionsFamily are not entered themselves; only the classes built on
 * them are.
 */
#include "missions/MissionsScripts.hpp"

#include "missions/Collisions.hpp"
#include "missions/ControlerScripts.hpp"
#include "missions/PoliceDestination.hpp"
#include "missions/PoliceDestination1.hpp"
#include "missions/Shcollision.hpp"
#include "missions/newcollision.hpp"

void registerMissionsScripts(ScriptCatalog& catalog) {
  catalog.add<PoliceDestination>("PoliceDestination");
  catalog.add<PoliceDestination1>("PoliceDestination1");
  catalog.add<ControlerScripts>("ControlerScripts");
  catalog.add<Shcollision>("Shcollision");
  catalog.add<newcollision>("newcollision");
  catalog.add<Collisions>("Collisions");
  catalog.add<Collisions1>("Collisions1");
  catalog.add<Collisions2>("Collisions2");
  catalog.add<Collisionschkpoints>("Collisionschkpoints");
}
