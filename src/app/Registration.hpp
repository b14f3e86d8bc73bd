#pragma once

#include "platform/ScriptCatalog.hpp"

// Registers every script type of the game: one call per subsystem folder.
void registerGameScripts(ScriptCatalog& catalog);
