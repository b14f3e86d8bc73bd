#include "app/Registration.hpp"

#include "level/LevelScripts.hpp"

void registerGameScripts(ScriptCatalog& catalog) { registerLevelScripts(catalog); }
