/*
 * Uploads a mesh once and draws ranges of its faces many times. The constructor reorders the
 * triangles so that those without a pattern come first, which lets one index buffer serve plain,
 * patterned and full draws by choosing a start and an end. The vertex array remembers the
 * per-vertex layout, while drawInstances() sets the per-instance pointers on each call.
 * Construction, drawing and the destruction of an uploaded mesh need a current GL context.
 */
#include "engine/render/DrawMesh.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace {

const void* offsetOf(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

// A face's pattern is its material's, so its first corner tells.
std::vector<std::uint32_t> plainFacesFirst(const std::vector<DrawVertex>& vertices,
                                           const std::vector<std::uint32_t>& indices,
                                           GLsizei& plainCount) {
  // Only whole triangles are kept: 8 indices give 2 faces, and the last 2 indices are dropped,
  // matching the rounding of indexCount.
  std::vector<std::array<std::uint32_t, 3>> faces;
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    faces.push_back({indices[i], indices[i + 1], indices[i + 2]});
  // The partition is stable, so faces keep their order within each group. A first corner outside
  // the vertices counts as plain, which keeps the lookup in bounds.
  auto patterned = std::stable_partition(faces.begin(), faces.end(), [&](const auto& f) {
    return f[0] >= vertices.size() || vertices[f[0]].pattern.z < 0.0f;
  });
  // Counted in indices, not faces: 3 plain faces out of 5 give 9.
  plainCount = static_cast<GLsizei>(3 * (patterned - faces.begin()));
  std::vector<std::uint32_t> sorted;
  for (const auto& f : faces)
    sorted.insert(sorted.end(), f.begin(), f.end());
  return sorted;
}

}  // namespace

DrawMesh::DrawMesh(const std::vector<DrawVertex>& vertices,
                   const std::vector<std::uint32_t>& indices)
    : indexCount(static_cast<GLsizei>(indices.size() / 3 * 3)) {
  std::vector<std::uint32_t> sorted = plainFacesFirst(vertices, indices, plainCount);
  // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it;
  // without vertices the box stays at zero.
  if (!vertices.empty()) lo = hi = vertices.front().position;
  for (const DrawVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)),
               vertices.data(), GL_STATIC_DRAW);
  constexpr GLsizei kStride = sizeof(DrawVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(offsetof(DrawVertex, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, offsetOf(offsetof(DrawVertex, normal)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, offsetOf(offsetof(DrawVertex, color)));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(offsetof(DrawVertex, emissive)));
  glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(offsetof(DrawVertex, pattern)));
  for (GLuint a : {0u, 1u, 2u, 3u, 10u})
    glEnableVertexAttribArray(a);
  // Attributes 4 to 9 advance once per copy instead of once per vertex. Their pointers wait for
  // drawInstances(), which knows the instance buffer.
  for (GLuint a = 4; a < 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // The vertex array records the index buffer binding, so this must happen while vao is still
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(sorted.size() * sizeof(std::uint32_t)), sorted.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

DrawMesh::~DrawMesh() {
  // A default-built or moved-from mesh owns no GL objects.
  if (vao == 0) return;
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
}

DrawMesh::DrawMesh(DrawMesh&& other) noexcept
    : vao(std::exchange(other.vao, 0)),
      vbo(std::exchange(other.vbo, 0)),
      ibo(std::exchange(other.ibo, 0)),
      indexCount(std::exchange(other.indexCount, 0)),
      plainCount(std::exchange(other.plainCount, 0)),
      lo(other.lo),
      hi(other.hi) {}

// Swapping hands this mesh's old GL objects to `other`, whose destructor then frees them.
DrawMesh& DrawMesh::operator=(DrawMesh&& other) noexcept {
  std::swap(vao, other.vao);
  std::swap(vbo, other.vbo);
  std::swap(ibo, other.ibo);
  std::swap(indexCount, other.indexCount);
  std::swap(plainCount, other.plainCount);
  std::swap(lo, other.lo);
  std::swap(hi, other.hi);
  return *this;
}

bool DrawMesh::has(Faces faces) const {
  if (faces == Faces::Plain) return plainCount > 0;
  if (faces == Faces::Patterned) return indexCount > plainCount;
  return indexCount > 0;
}

void DrawMesh::drawInstances(GLuint instanceBuffer, size_t first, size_t count, Faces faces) const {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr GLsizei kStride = sizeof(DrawInstance);
  // The first copy is chosen by shifting the attribute pointers, as the draw call itself takes no
  // starting instance.
  size_t base = first * sizeof(DrawInstance);
  // A mat4 attribute fills four vec4 slots, so the model's columns go to 4 through 7.
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(
        4 + column, 4, GL_FLOAT, GL_FALSE, kStride,
        offsetOf(base + offsetof(DrawInstance, model) + column * sizeof(glm::vec4)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(base + offsetof(DrawInstance, tint)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(base + offsetof(DrawInstance, glow)));
  // With plainCount 9 and indexCount 15, Patterned draws 6 indices from byte 36, Plain the first
  // 9, and All the whole 15.
  GLsizei from = faces == Faces::Patterned ? plainCount : 0;
  GLsizei to = faces == Faces::Plain ? plainCount : indexCount;
  glDrawElementsInstanced(GL_TRIANGLES, to - from, GL_UNSIGNED_INT,
                          offsetOf(static_cast<size_t>(from) * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(count));
}
