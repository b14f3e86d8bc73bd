/*
 * Declares the one call that adds the level scripts to a catalog.
 */
#pragma once

#include "platform/ScriptCatalog.hpp"

void registerLevelScripts(ScriptCatalog& catalog);
