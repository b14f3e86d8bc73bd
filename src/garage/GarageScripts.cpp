/*
 * Adds the four garage scripts to the catalog, each under a string that matches its class name.
 */
#include "garage/GarageScripts.hpp"

#include "garage/CarSelected.hpp"
#include "garage/CarSelection.hpp"
#include "garage/GunSelection.hpp"
#include "garage/SmoothCam.hpp"

void registerGarageScripts(ScriptCatalog& catalog) {
  catalog.add<SmoothCam>("SmoothCam");
  catalog.add<CarSelected>("CarSelected");
  catalog.add<CarSelection>("CarSelection");
  catalog.add<GunSelection>("GunSelection");
}
