#include "ads/AdsScripts.hpp"

#include "ads/AdsManager.hpp"

void registerAdsScripts(ScriptCatalog& catalog) {
  catalog.add<AdsManager>("AdsManager");
}
