/*
 * Fills the catalog with the scripts of the subsystems, one after another; main does this before
 * it checks or plays any content.
 */
#include "app/Registration.hpp"

#include "ads/AdsScripts.hpp"
#include "garage/GarageScripts.hpp"
#include "level/LevelScripts.hpp"
#include "menus/MenusScripts.hpp"
#include "missions/MissionsScripts.hpp"
#include "props/PropsScripts.hpp"

void registerGameScripts(ScriptCatalog& catalog) {
  registerAdsScripts(catalog);
  registerLevelScripts(catalog);
  registerMissionsScripts(catalog);
  registerGarageScripts(catalog);
  registerMenusScripts(catalog);
  registerPropsScripts(catalog);
}
