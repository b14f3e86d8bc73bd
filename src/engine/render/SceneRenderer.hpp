#pragma once

// The 3D view of the world, drawn read-only each frame.
//
// Must: show every active object that has a shape (a `Mesh`, else a collider), lit by the
// first active `Light` or a default sun, from the camera the game is using; change nothing.
//
// Assumes: y up, z forward, x right (a left-handed frame, as platform/Math.hpp states);
// shapes are unit meshes scaled to size; trigger volumes are drawn see-through.
//
// Algorithm: pick the camera (the first active follow camera, else the first active
// `Camera`, else a view behind the first truck, else one over the origin); collect the
// shapes in scene order; draw the solid ones, then the see-through ones without depth writes.

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include "engine/runtime/World.hpp"

class GlProgram;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void draw(const World& world, int width, int height);

 private:
  struct MeshBuffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  enum class Shape { Box, Sphere, Cylinder };
  struct Item {
    Shape shape;
    glm::mat4 model;
    glm::vec4 color;
  };

  static MeshBuffer upload(const std::vector<float>& vertices);
  void collect(const World& world);
  void drawItem(const Item& item, const glm::mat4& viewProjection);

  std::unique_ptr<GlProgram> program_;
  MeshBuffer box_;
  MeshBuffer sphere_;
  MeshBuffer cylinder_;
  std::vector<Item> solid_;
  std::vector<Item> seeThrough_;
};
