#pragma once

// Geometry on the GPU in the one vertex layout every scene shader reads, and the per-instance
// attributes that let one draw call place many copies.

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include <glm/glm.hpp>

// 64 bytes: position, normal, linear RGBA colour, emissive colour, and where a surface pattern
// is sampled (uv, then its layer; -1 for none).
struct DrawVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color{1.0f};
  glm::vec3 emissive{0.0f};
  glm::vec3 pattern{0.0f, 0.0f, -1.0f};
};

// One copy of a mesh: where it is, a colour that multiplies the mesh's, and its glow
// (x: emissive scale, y/z: flash of the left/right half, w: 1 when the halves flash, 2 when
// the whole mesh shines in its own colour over the light, to read at night).
inline constexpr float kGlowFlashing = 1.0f;
inline constexpr float kGlowSelfLit = 2.0f;

struct DrawInstance {
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};
  glm::vec4 glow{1.0f, 1.0f, 1.0f, 0.0f};
};

// Which of a mesh's faces a draw takes: a face without a pattern is shaded by a shader that
// skips the pattern's lookup, which the software driver pays for on every pixel otherwise.
enum class Faces { All, Plain, Patterned };

struct DrawMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;
  // The faces without a pattern come first, in their order, then the rest in theirs.
  GLsizei plainCount = 0;
  // The box round the vertices, in the mesh's frame: what culling tests.
  glm::vec3 lo{0.0f};
  glm::vec3 hi{0.0f};

  DrawMesh() = default;
  DrawMesh(const std::vector<DrawVertex>& vertices, const std::vector<std::uint32_t>& indices);
  ~DrawMesh();
  DrawMesh(const DrawMesh&) = delete;
  DrawMesh& operator=(const DrawMesh&) = delete;
  DrawMesh(DrawMesh&& other) noexcept;
  DrawMesh& operator=(DrawMesh&& other) noexcept;

  bool empty() const { return indexCount == 0; }
  bool has(Faces faces) const;
  // Points the instance attributes at `first` onward of the bound instance buffer and draws
  // `count` copies of the `faces`.
  void drawInstances(GLuint instanceBuffer, size_t first, size_t count,
                     Faces faces = Faces::All) const;
};
