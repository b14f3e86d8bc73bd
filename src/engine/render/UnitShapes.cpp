/*
 * Builds the vertex and index lists of a box, a ball, an open cylinder and a flat square at unit
 * size. The first three append corner by corner through one helper, so their indices just count up
 * and no vertex is shared; the square lists its four corners once and reuses two. Each call
 * returns its own geometry and makes no GL calls.
 */
#include "engine/render/UnitShapes.hpp"

#include <cmath>

#include "platform/Math.hpp"

namespace {

// The index is the vertex count before the push, so it has to be taken first: the fourth vertex
// gets index 3.
void vertex(ShapeGeometry& g, glm::vec3 p, glm::vec3 n) {
  g.indices.push_back(static_cast<std::uint32_t>(g.vertices.size()));
  g.vertices.push_back({p, n});
}

void triangle(ShapeGeometry& g, glm::vec3 n, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  vertex(g, a, n);
  vertex(g, b, n);
  vertex(g, c, n);
}

}  // namespace

ShapeGeometry unitBox() {
  ShapeGeometry g;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f);
      glm::vec3 w(0.0f);
      // The axes are taken in cyclic order so that u cross w points along the positive axis: for
      // axis 1, u is z, w is x, and z cross x is y. The winding chosen by sign below depends on
      // this.
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      // Counter-clockwise seen from outside: on a face looking down its axis, the other way
      // round.
      if (sign > 0.0f) {
        triangle(g, n, c - u - w, c + u - w, c + u + w);
        triangle(g, n, c - u - w, c + u + w, c - u + w);
      } else {
        triangle(g, n, c - u - w, c + u + w, c + u - w);
        triangle(g, n, c - u - w, c - u + w, c + u + w);
      }
    }
  }
  return g;
}

ShapeGeometry unitSphere() {
  constexpr int kRings = 12;
  constexpr int kSegments = 24;
  auto at = [](int ring, int seg) {
    float theta = kPi * static_cast<float>(ring) / kRings;
    float phi = 2.0f * kPi * static_cast<float>(seg) / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi));
  };
  ShapeGeometry g;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // In the first and last ring two of these corners meet at the pole, so one of the patch's
      // two triangles has no area there.
      glm::vec3 p[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      // The point on the sphere of radius 1 is already the normal; halved, it is the position.
      for (int k : {0, 2, 1, 0, 3, 2})
        vertex(g, p[k] * 0.5f, p[k]);
    }
  }
  return g;
}

ShapeGeometry unitCylinder() {
  constexpr int kSegments = 24;
  ShapeGeometry g;
  for (int s = 0; s < kSegments; ++s) {
    float a0 = 2.0f * kPi * static_cast<float>(s) / kSegments;
    float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kSegments;
    glm::vec3 n0(std::cos(a0), 0.0f, std::sin(a0));
    glm::vec3 n1(std::cos(a1), 0.0f, std::sin(a1));
    glm::vec3 half(0.0f, 0.5f, 0.0f);
    glm::vec3 q[4] = {n0 * 0.5f - half, n1 * 0.5f - half, n1 * 0.5f + half, n0 * 0.5f + half};
    // Each upright edge keeps its own radial normal, the same one the neighbouring side uses
    // there, so the sides shade as one round surface.
    glm::vec3 n[4] = {n0, n1, n1, n0};
    for (int k : {0, 2, 1, 0, 3, 2})
      vertex(g, q[k], n[k]);
  }
  return g;
}

ShapeGeometry unitQuad() {
  ShapeGeometry g;
  glm::vec3 n(0.0f, 0.0f, -1.0f);
  g.vertices = {{{-0.5f, -0.5f, 0.0f}, n},
                {{0.5f, -0.5f, 0.0f}, n},
                {{0.5f, 0.5f, 0.0f}, n},
                {{-0.5f, 0.5f, 0.0f}, n}};
  g.indices = {0, 1, 2, 0, 2, 3};
  return g;
}
