/*
 * Declares the function that adds the props script types to a catalog.
 */
#pragma once

#include "platform/ScriptCatalog.hpp"

void registerPropsScripts(ScriptCatalog& catalog);
