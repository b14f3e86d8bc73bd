#pragma once

// Where the scene is seen from: the first active follow camera (from its place behind the
// target while it is still springing out of it), else the first active `Camera`, else a view
// behind the first vehicle, else one over the origin.

#include <vector>

#include <glm/glm.hpp>

#include "engine/runtime/World.hpp"

struct SceneView {
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float fieldOfView = 60.0f;  // degrees, vertical
  float near = 0.3f;
  float far = 1000.0f;
};

SceneView chooseView(const World& world, const std::vector<SceneObject>& objects);
