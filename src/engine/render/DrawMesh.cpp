#include "engine/render/DrawMesh.hpp"

#include <cstddef>
#include <utility>

namespace {

const void* offsetOf(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

DrawMesh::DrawMesh(const std::vector<DrawVertex>& vertices,
                   const std::vector<std::uint32_t>& indices)
    : indexCount(static_cast<GLsizei>(indices.size())) {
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
  for (GLuint a = 4; a < 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

DrawMesh::~DrawMesh() {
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
      lo(other.lo),
      hi(other.hi) {}

DrawMesh& DrawMesh::operator=(DrawMesh&& other) noexcept {
  std::swap(vao, other.vao);
  std::swap(vbo, other.vbo);
  std::swap(ibo, other.ibo);
  std::swap(indexCount, other.indexCount);
  std::swap(lo, other.lo);
  std::swap(hi, other.hi);
  return *this;
}

void DrawMesh::drawInstances(GLuint instanceBuffer, size_t first, size_t count) const {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr GLsizei kStride = sizeof(DrawInstance);
  size_t base = first * sizeof(DrawInstance);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(
        4 + column, 4, GL_FLOAT, GL_FALSE, kStride,
        offsetOf(base + offsetof(DrawInstance, model) + column * sizeof(glm::vec4)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(base + offsetof(DrawInstance, tint)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kStride,
                        offsetOf(base + offsetof(DrawInstance, glow)));
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
}
