/*
 * Declares the single call that registers the menu scripts with a catalog.
 */
#pragma once

#include "platform/ScriptCatalog.hpp"

void registerMenusScripts(ScriptCatalog& catalog);
