/*
 * Declares the one call that enters the mission components into a catalog.
 */
#pragma once

#include "platform/ScriptCatalog.hpp"

void registerMissionsScripts(ScriptCatalog& catalog);
