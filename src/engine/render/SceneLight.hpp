#pragma once

// The light and air a frame is drawn in: the sun, the sky's gradient, the ambient light, the
// fog, and how strongly lamps glow, for the time of day a level picks.

#include <glm/glm.hpp>

#include "engine/kinds/RenderData.hpp"
#include "engine/runtime/World.hpp"

struct SceneLight {
  glm::vec3 towardsSun{0.0f, 1.0f, 0.0f};
  glm::vec3 sunColor{1.0f};
  glm::vec3 skyZenith{0.0f};
  glm::vec3 skyHorizon{0.0f};
  glm::vec3 ambientSky{0.0f};
  glm::vec3 ambientGround{0.0f};
  float fogDistance = 220.0f;  // metres
  float glow = 1.0f;           // emissive scale: lamps and windows shine brighter at night
  bool lampsLit = false;       // dusk and night: headlights and street lamps cast light
};

// Past this many fog distances the shaders' fog (1 - exp(-2.5 d²)) leaves less than one step
// in 255 of a surface's own colour: nothing there can be seen.
constexpr float kFogFull = 1.5f;

// The preset for a time of day, with the sun along `towardsSun`.
SceneLight lightFor(TimeOfDay time, glm::vec3 towardsSun);
// From the first active `Environment` and `Light` of the world; midday sun otherwise.
SceneLight sceneLight(const World& world, const std::vector<SceneObject>& objects);
