#pragma once

#include <array>

#include "engine/audio/ShotVoice.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/Wavetable.hpp"

// The five one-shots as layers of tones and noise, indexed by OneShot. The recipes point into
// `tables`, which must outlive them.
std::array<ShotRecipe, kOneShotCount> makeShotRecipes(const ToneTables& tables);
