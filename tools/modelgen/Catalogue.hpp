#pragma once

// Every model the game ships, built in code. Each family appends its models in a fixed order,
// so the same build writes the same files.

#include <vector>

#include "DraftModel.hpp"

void addFireTrucks(std::vector<DraftModel>& out);
void addPeople(std::vector<DraftModel>& out);
void addTraffic(std::vector<DraftModel>& out);
void addBuildings(std::vector<DraftModel>& out);
void addStreet(std::vector<DraftModel>& out);
void addWrecks(std::vector<DraftModel>& out);
void addAircraft(std::vector<DraftModel>& out);
void addHarbour(std::vector<DraftModel>& out);
void addLevelProps(std::vector<DraftModel>& out);
void addEmblems(std::vector<DraftModel>& out);
void addGear(std::vector<DraftModel>& out);

std::vector<DraftModel> allModels();
