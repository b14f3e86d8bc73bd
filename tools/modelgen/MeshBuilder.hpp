#pragma once

// Low-poly geometry from primitives, flat-shaded: every face has its own vertices and one
// normal, which gives the faceted look the phone game wants at a few hundred triangles.
//
// Frame: the game's own (x right, y up, z forward), metres. Every triangle winds so that
// cross(b - a, c - a) points along its normal; the primitives take the outward normal and
// order the corners to match, so no caller has to think about winding.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/Math.hpp"

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// The triangles of one material.
struct MeshPart {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;
  // Texture coordinates: empty, or one per position (zero where a face was added without).
  std::vector<Vec2> uvs;
};

// The axis an outline is extruded along. The outline's (x, y) lie on the two other axes:
// along X the outline is a side view (z, y), along Y a plan (x, z), along Z a front view (x, y).
enum class Axis { X, Y, Z };

class MeshBuilder {
 public:
  void box(Vec3 center, Vec3 size, int material);
  // A square-ended bar from `from` to `to`, `section` wide (x) and deep (y) across it.
  void beam(Vec3 from, Vec3 to, Vec2 section, int material);
  // A box whose edges and corners are cut off by `bevel` metres.
  void bevelBox(Vec3 center, Vec3 size, float bevel, int material);
  // A prism with `segments` flat sides from `from` to `to`.
  void cylinder(Vec3 from, Vec3 to, float radius, int segments, int material);
  // A cylinder whose radius changes along it; a top radius of 0 makes a cone.
  void frustum(Vec3 from, Vec3 to, float fromRadius, float toRadius, int segments, int material);
  void sphere(Vec3 center, Vec3 radii, int segments, int rings, int material);
  // A simple polygon (either orientation) extruded between `from` and `to` along `axis`.
  void extrude(const std::vector<Vec2>& outline, Axis axis, float from, float to, int material);
  // A one-sided flat face: corners in order around it, seen from the side `normal` points to.
  void face(const std::vector<Vec3>& corners, Vec3 normal, int material);

  // A flat rectangle facing along `normal` (one of the six axis directions): `size` runs along x
  // then y for a plate facing ±z, z then y for ±x, and x then z for ±y.
  void plate(Vec3 center, Vec3 normal, Vec2 size, int material);
  // The same plate with texture coordinates running from `uvFrom` at its (-x, -y) corner to
  // `uvTo` at its (+x, +y) one, in the plate's own two directions as above.
  void plate(Vec3 center, Vec3 normal, Vec2 size, int material, Vec2 uvFrom, Vec2 uvTo);

  // Geometry added by `add` is rotated by `rotation`, then moved by `offset`; calls nest.
  void placed(Vec3 offset, Quat rotation, const std::function<void()>& add);

  const std::map<int, MeshPart>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }
  int triangleCount() const;

 private:
  void triangle(MeshPart& part, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 normal);

  std::map<int, MeshPart> parts_;
};
