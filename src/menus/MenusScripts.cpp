/*
 * Adds the six menu script types to the catalog, each under a string equal to its class name; a
 * new menu script needs its own line here.
 */
#include "menus/MenusScripts.hpp"

#include "menus/LevelSelection.hpp"
#include "menus/LevelsScript.hpp"
#include "menus/MyMainMenu.hpp"
#include "menus/PrivacyPolicy.hpp"
#include "menus/Splash1.hpp"
#include "menus/sss.hpp"

void registerMenusScripts(ScriptCatalog& catalog) {
  catalog.add<Splash1>("Splash1");
  catalog.add<sss>("sss");
  catalog.add<MyMainMenu>("MyMainMenu");
  catalog.add<PrivacyPolicy>("PrivacyPolicy");
  catalog.add<LevelSelection>("LevelSelection");
  catalog.add<LevelsScript>("LevelsScript");
}
