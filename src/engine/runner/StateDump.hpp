#pragma once

#include <nlohmann/json.hpp>

#include "engine/runtime/World.hpp"

// One object as whoever checks a level wants to see it: its world position and Euler angles,
// each component's properties as its kind lists them, and each script's fields as its type
// describes them.
nlohmann::json objectState(World& world, SceneObject object);
// The vehicle controller's steering settings, shared by every truck.
nlohmann::json vehicleSettingsState(World& world);
