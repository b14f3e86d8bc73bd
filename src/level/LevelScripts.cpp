/*
 * Adds the six level scripts to the catalog, each under its exact class name, so the lower-case
 * "timerscript" is spelled that way in both places.
 */
#include "level/LevelScripts.hpp"

#include "level/CashCounter.hpp"
#include "level/CoinCounter.hpp"
#include "level/EarnedCash.hpp"
#include "level/ParkingHint.hpp"
#include "level/UIScript.hpp"
#include "level/timerscript.hpp"

void registerLevelScripts(ScriptCatalog& catalog) {
  catalog.add<UIScript>("UIScript");
  catalog.add<timerscript>("timerscript");
  catalog.add<ParkingHint>("ParkingHint");
  catalog.add<EarnedCash>("EarnedCash");
  catalog.add<CashCounter>("CashCounter");
  catalog.add<CoinCounter>("CoinCounter");
}
