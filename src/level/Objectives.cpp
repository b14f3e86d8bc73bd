/*
 * Keeps the objectives in a fixed table and finds one by build index. Position is the only key, so
 * inserting or moving an entry shifts the objective of other levels too.
 */
#include "level/Objectives.hpp"

#include <array>

namespace {
// The texts are the game's own, leading spaces and spelling included.
constexpr std::array<Objective, 14> kObjectives{{
    {"Step into your duty; enter the gates of the city where there is a huge fire. Go and put out "
     "the fire",
     1000.0f},
    {" There has been a smoke alert seen from places, far away, see if your firefighting skills "
     "are needed there",
     500.0f},
    {" Accept the task, go to the location and rescue people stuck inside berrals", 150.0f},
    {"Accept order and go to the location where a aeroplane destroy", 160.0f},
    {"People are trapped on the rooftop, help them.", 170.0f},
    {" Accept order and go to the location where an accident and people stuck help them", 300.0f},
    {"Accept order and go to the where an accident and people stuck help them", 250.0f},
    {" Accept order and go to the location where a helicopter destroy", 450.0f},
    {"People are trapped on the rooftop, help them.", 400.0f},
    {"People are trapped on the rooftop, help them.", 370.0f},
    {"Enemy tenure the Dockyard. Find and shoot them all", 420.0f},
    {"you are on the red level alert postion be carefull", 500.0f},
    {"A wave of Enemy is comming. Shoot them all.", 550.0f},
    {"A wave of Enemy is comming. Shoot them all.", 550.0f},
}};
}  // namespace

const Objective* objectiveFor(int buildIndex) {
  // Build indexes 1 to 14 have an entry; 0 and 15 already give null, so a caller has to check the
  // result before using it.
  if (buildIndex < 1 || buildIndex > static_cast<int>(kObjectives.size())) return nullptr;
  // Index 1 takes entry 0 and index 14 takes entry 13. The pointer leads into the constant table,
  // so it stays valid and the caller does not own it.
  return &kObjectives[static_cast<size_t>(buildIndex - 1)];
}
