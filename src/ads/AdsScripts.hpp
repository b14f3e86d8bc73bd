#pragma once

#include "platform/ScriptCatalog.hpp"

void registerAdsScripts(ScriptCatalog& catalog);
