/*
 * Declares the one call that adds the garage scripts to a catalog.
 */
#pragma once

#include "platform/ScriptCatalog.hpp"

void registerGarageScripts(ScriptCatalog& catalog);
