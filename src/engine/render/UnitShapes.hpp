#pragma once

// The unit shapes boxes, balls and capsules are drawn from, scaled to size per instance. Their
// triangles wind counter-clockwise seen from outside, as the models' do, so the renderer can skip
// the faces turned away.

#include <cstdint>
#include <vector>

#include "engine/render/DrawMesh.hpp"

struct ShapeGeometry {
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// A cube of side 1 centred on the origin, one normal per face.
ShapeGeometry unitBox();
// A sphere of diameter 1, smooth normals.
ShapeGeometry unitSphere();
// An open cylinder of diameter 1 and height 1 along y.
ShapeGeometry unitCylinder();
// A square of side 1 facing the viewer, for particles.
ShapeGeometry unitQuad();
