/*
 * Collects the models of every family in one vector; the order of the calls is the order of the
 * result.
 */
#include "Catalogue.hpp"

std::vector<DraftModel> allModels() {
  std::vector<DraftModel> out;
  addFireTrucks(out);
  addPeople(out);
  addTraffic(out);
  addBuildings(out);
  addStreet(out);
  addWrecks(out);
  addAircraft(out);
  addHarbour(out);
  addLevelProps(out);
  addEmblems(out);
  addGear(out);
  return out;
}
