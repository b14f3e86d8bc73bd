#include "app/Registration.hpp"

// Each subsystem folder (core/, level/, missions/, menus/, garage/, props/, ads/) adds its
// register call here as it lands.
void registerGameScripts(ScriptCatalog& /*catalog*/) {}
