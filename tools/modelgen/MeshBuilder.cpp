/*
 * Builds flat-shaded triangle meshes, kept in one part per material. The solids work out corners
 * and an outward normal and hand them to face(), which appends fresh vertices and fans them into
 * triangles through triangle(). Since triangle() settles the winding, corners only have to run
 * round the polygon, in either direction. extrude() cuts its outline by ear clipping first,
 * because a fan cannot fill every concave shape. placed() transforms what its callback appended,
 * which relies on parts growing only at the end.
 */
#include "MeshBuilder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Twice the signed area of o, a, b: positive for a counter-clockwise turn, zero for points on a
// line. (0,0), (1,0), (0,1) gives 1.
float cross2(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross2(a, b, p) >= 0.0f && cross2(b, c, p) >= 0.0f && cross2(c, a, p) >= 0.0f;
}

// Ear clipping on a counter-clockwise outline: cut off a convex corner that holds no other
// corner, until one triangle is left. Outlines here have a few dozen corners at most.
std::vector<std::array<int, 3>> triangulate(const std::vector<Vec2>& outline) {
  // Indices into `outline`, so triangles still name the original corners after cuts. Needs at
  // least three corners, as the last step reads left[0] to left[2]; n corners give n - 2
  // triangles.
  std::vector<int> left(outline.size());
  std::iota(left.begin(), left.end(), 0);
  std::vector<std::array<int, 3>> triangles;
  while (left.size() > 3) {
    std::size_t n = left.size();
    std::size_t ear = 0;
    bool found = false;
    for (std::size_t i = 0; i < n && !found; ++i) {
      Vec2 a = outline[left[(i + n - 1) % n]];
      Vec2 b = outline[left[i]];
      Vec2 c = outline[left[(i + 1) % n]];
      // At a reflex corner the triangle would lie outside the outline; at a straight one it would
      // have no area.
      if (cross2(a, b, c) <= 0.0f) continue;
      found = true;
      for (std::size_t j = 0; j < n && found; ++j) {
        // insideTriangle() counts the border as inside, so without this skip the ear's own corners
        // would rule it out.
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        if (insideTriangle(outline[left[j]], a, b, c)) found = false;
      }
      if (found) ear = i;
    }
    // A degenerate outline has no clean ear; cutting any corner still ends the loop.
    triangles.push_back({left[(ear + n - 1) % n], left[ear], left[(ear + 1) % n]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  triangles.push_back({left[0], left[1], left[2]});
  return triangles;
}

// Linear in p and w, so it maps directions as well as points: extrude() passes w = 0 for side
// normals and an empty p for the axis itself.
Vec3 onAxis(Axis axis, Vec2 p, float w) {
  switch (axis) {
    case Axis::X:
      return {w, p.y, p.x};
    case Axis::Y:
      return {p.x, w, p.y};
    case Axis::Z:
      break;
  }
  return {p.x, p.y, w};
}

// Newell's normal of a planar polygon, turned to agree with `outside`.
Vec3 polygonNormal(const std::vector<Vec3>& corners, Vec3 outside) {
  // Every edge adds its share, so no single pair of edges decides the result, and a corner
  // repeated in a row adds nothing.
  Vec3 n;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    Vec3 a = corners[i];
    Vec3 b = corners[(i + 1) % corners.size()];
    n += Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  n = normalize(n);
  return dot(n, outside) < 0.0f ? -n : n;
}

Vec3 centroid(const std::vector<Vec3>& corners) {
  Vec3 sum;
  for (Vec3 c : corners)
    sum += c;
  return sum / static_cast<float>(corners.size());
}

}  // namespace

void MeshBuilder::triangle(MeshPart& part, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                           Vec3 normal) {
  Vec3 pa = part.positions[a];
  // A triangle without area gives 0 here and keeps its order.
  if (dot(cross(part.positions[b] - pa, part.positions[c] - pa), normal) < 0.0f) std::swap(b, c);
  part.indices.insert(part.indices.end(), {a, b, c});
}

// The fan starts at the first corner, so the polygon should be convex. Eight corners make six
// triangles; fewer than three add vertices but no triangle.
void MeshBuilder::face(const std::vector<Vec3>& corners, Vec3 normal, int material) {
  MeshPart& part = parts_[material];
  auto first = static_cast<std::uint32_t>(part.positions.size());
  for (Vec3 c : corners) {
    part.positions.push_back(c);
    part.normals.push_back(normal);
  }
  for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
    triangle(part, first, first + i, first + i + 1, normal);
}

void MeshBuilder::plate(Vec3 center, Vec3 normal, Vec2 size, int material) {
  Vec3 u = Vec3::right();
  Vec3 v = Vec3::up();
  // Whichever of u and v would lie along the normal is swapped for forward, so both stay in the
  // plate's plane.
  if (std::fabs(normal.x) > 0.5f) u = Vec3::forward();
  if (std::fabs(normal.y) > 0.5f) v = Vec3::forward();
  u = u * (size.x * 0.5f);
  v = v * (size.y * 0.5f);
  face({center - u - v, center + u - v, center + u + v, center - u + v}, normal, material);
}

void MeshBuilder::plate(Vec3 center, Vec3 normal, Vec2 size, int material, Vec2 uvFrom, Vec2 uvTo) {
  plate(center, normal, size, material);
  MeshPart& part = parts_[material];
  // Earlier faces without coordinates get zeros here. The plate just added owns the last four
  // positions, so the order below must match the corner order in the other plate(): (0,0) to (1,1)
  // becomes (0,0), (1,0), (1,1), (0,1).
  part.uvs.resize(part.positions.size());
  auto corners = part.uvs.end() - 4;
  corners[0] = uvFrom;
  corners[1] = {uvTo.x, uvFrom.y};
  corners[2] = uvTo;
  corners[3] = {uvFrom.x, uvTo.y};
}

void MeshBuilder::box(Vec3 center, Vec3 size, int material) {
  bevelBox(center, size, 0.0f, material);
}

void MeshBuilder::beam(Vec3 from, Vec3 to, Vec2 section, int material) {
  Vec3 along = to - from;
  // An up vector parallel to the beam would leave its roll undefined, so near-vertical beams use
  // forward. The box is built round the origin along z, then turned and moved to the midpoint.
  Vec3 up = std::fabs(normalize(along).y) > 0.99f ? Vec3::forward() : Vec3::up();
  placed((from + to) * 0.5f, lookRotation(along, up), [&] {
    box({}, {section.x, section.y, length(along)}, material);
  });
}

void MeshBuilder::bevelBox(Vec3 center, Vec3 size, float bevel, int material) {
  const std::array<float, 3> half{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
  // A negative bevel counts as 0, and a large one stops at nine tenths of the smallest half size,
  // so the inner sizes stay positive. Size (1, 1, 0.1) with bevel 0.2 gives b = 0.045.
  float b = std::max(0.0f, std::min({bevel, half[0] * 0.9f, half[1] * 0.9f, half[2] * 0.9f}));
  const std::array<float, 3> inner{half[0] - b, half[1] - b, half[2] - b};
  auto point = [&](std::array<float, 3> p) { return center + Vec3{p[0], p[1], p[2]}; };
  auto unit = [](int axis, float sign) {
    std::array<float, 3> v{0.0f, 0.0f, 0.0f};
    v[axis] = sign;
    return Vec3{v[0], v[1], v[2]};
  };
  for (int a = 0; a < 3; ++a) {
    int u = (a + 1) % 3;
    int v = (a + 2) % 3;
    for (float s : {1.0f, -1.0f}) {
      std::vector<Vec3> corners;
      for (auto [su, sv] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
        std::array<float, 3> p{};
        p[a] = s * half[a];
        p[u] = su * inner[u];
        p[v] = sv * inner[v];
        corners.push_back(point(p));
      }
      face(corners, unit(a, s), material);
    }
  }
  // Without a bevel the strips and corners would have no area. A plain box ends here with 12
  // triangles; a bevelled one gets 12 + 24 + 8 = 44.
  if (b <= 0.0f) return;
  // Edge strips between each pair of faces, then the corner triangles.
  for (int a = 0; a < 3; ++a) {
    // The strip joins the faces of axes a and o and runs along c, the remaining one: three pairs
    // times four sign choices cover the twelve edges.
    int c = (a + 2) % 3;
    int o = (a + 1) % 3;
    for (float sa : {1.0f, -1.0f}) {
      for (float so : {1.0f, -1.0f}) {
        std::vector<Vec3> corners;
        for (auto [onA, sc] :
             {std::pair{true, 1.0f}, {true, -1.0f}, {false, -1.0f}, {false, 1.0f}}) {
          std::array<float, 3> p{};
          p[a] = sa * (onA ? half[a] : inner[a]);
          p[o] = so * (onA ? inner[o] : half[o]);
          p[c] = sc * inner[c];
          corners.push_back(point(p));
        }
        // The cut is equally deep on both axes, so the strip leans at 45 degrees and the sum of
        // the two face normals is its true direction.
        face(corners, normalize(unit(a, sa) + unit(o, so)), material);
      }
    }
  }
  for (float sx : {1.0f, -1.0f}) {
    for (float sy : {1.0f, -1.0f}) {
      for (float sz : {1.0f, -1.0f}) {
        std::array<float, 3> s{sx, sy, sz};
        std::vector<Vec3> corners;
        for (int a = 0; a < 3; ++a) {
          std::array<float, 3> p{s[0] * inner[0], s[1] * inner[1], s[2] * inner[2]};
          p[a] = s[a] * half[a];
          corners.push_back(point(p));
        }
        face(corners, normalize(Vec3{sx, sy, sz}), material);
      }
    }
  }
}

void MeshBuilder::cylinder(Vec3 from, Vec3 to, float radius, int segments, int material) {
  frustum(from, to, radius, radius, segments, material);
}

void MeshBuilder::frustum(Vec3 from, Vec3 to, float fromRadius, float toRadius, int segments,
                          int material) {
  Vec3 axis = normalize(to - from);
  Vec3 ref = std::fabs(axis.y) < 0.99f ? Vec3::up() : Vec3::forward();
  Vec3 u = normalize(cross(axis, ref));
  Vec3 v = cross(axis, u);
  std::vector<Vec3> near;
  std::vector<Vec3> far;
  // Half a step round, so a wheel's axis-aligned sides are flats, not corners.
  for (int k = 0; k < segments; ++k) {
    float angle = (static_cast<float>(k) + 0.5f) * kTau / static_cast<float>(segments);
    Vec3 radial = u * std::cos(angle) + v * std::sin(angle);
    near.push_back(from + radial * fromRadius);
    far.push_back(to + radial * toRadius);
  }
  for (int k = 0; k < segments; ++k) {
    int next = (k + 1) % segments;
    // At an end without radius the ring's points coincide, so one is kept and the side becomes a
    // triangle.
    std::vector<Vec3> corners{near[k], near[next]};
    if (toRadius > 0.0f)
      corners.insert(corners.end(), {far[next], far[k]});
    else
      corners.push_back(to);
    if (fromRadius <= 0.0f) corners.erase(corners.begin());
    Vec3 mid = centroid(corners);
    // The point on the axis level with the side's middle. The difference only picks the outward
    // side; the normal itself keeps the slope of a cone.
    Vec3 onAxis = from + axis * dot(mid - from, axis);
    face(corners, polygonNormal(corners, mid - onAxis), material);
  }
  if (fromRadius > 0.0f) face(near, -axis, material);
  if (toRadius > 0.0f) face(far, axis, material);
}

void MeshBuilder::sphere(Vec3 center, Vec3 radii, int segments, int rings, int material) {
  auto at = [&](int ring, int segment) {
    float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    float around = kTau * static_cast<float>(segment) / static_cast<float>(segments);
    return center + Vec3{radii.x * std::sin(polar) * std::cos(around), radii.y * std::cos(polar),
                         radii.z * std::sin(polar) * std::sin(around)};
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::vector<Vec3> corners;
      // A whole ring shrinks to one point at each pole, so the first and last rows are triangles.
      // 8 segments and 5 rings give 8 + 48 + 8 = 64. One ring would leave two corners per face,
      // hence no triangles.
      if (r > 0)
        corners.insert(corners.end(), {at(r, s), at(r, s + 1)});
      else
        corners.push_back(at(0, 0));
      if (r + 1 < rings)
        corners.insert(corners.end(), {at(r + 1, s + 1), at(r + 1, s)});
      else
        corners.push_back(at(rings, 0));
      face(corners, polygonNormal(corners, centroid(corners) - center), material);
    }
  }
}

void MeshBuilder::extrude(const std::vector<Vec2>& outline, Axis axis, float from, float to,
                          int material) {
  std::vector<Vec2> ccw = outline;
  float area = 0.0f;
  for (std::size_t i = 0; i < ccw.size(); ++i) {
    Vec2 a = ccw[i];
    Vec2 b = ccw[(i + 1) % ccw.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, negative for a clockwise outline. Both triangulate() and the
  // side normals below depend on counter-clockwise order.
  if (area < 0.0f) std::reverse(ccw.begin(), ccw.end());
  // `from` may exceed `to`: from 2 to 0, the cap at 0 faces down the axis and the one at 2 faces
  // up it.
  float sign = to >= from ? 1.0f : -1.0f;
  Vec3 along = onAxis(axis, {}, sign);
  for (const auto& t : triangulate(ccw)) {
    face({onAxis(axis, ccw[t[0]], to), onAxis(axis, ccw[t[1]], to), onAxis(axis, ccw[t[2]], to)},
         along, material);
    face({onAxis(axis, ccw[t[0]], from), onAxis(axis, ccw[t[1]], from),
          onAxis(axis, ccw[t[2]], from)},
         -along, material);
  }
  for (std::size_t i = 0; i < ccw.size(); ++i) {
    Vec2 a = ccw[i];
    Vec2 b = ccw[(i + 1) % ccw.size()];
    // Right of each edge is outside a counter-clockwise outline.
    Vec3 outside = normalize(onAxis(axis, {b.y - a.y, a.x - b.x}, 0.0f));
    face({onAxis(axis, a, from), onAxis(axis, b, from), onAxis(axis, b, to), onAxis(axis, a, to)},
         outside, material);
  }
}

void MeshBuilder::placed(Vec3 offset, Quat rotation, const std::function<void()>& add) {
  std::map<int, std::size_t> before;
  for (const auto& [material, part] : parts_)
    before[material] = part.positions.size();
  add();
  for (auto& [material, part] : parts_) {
    // A material first used inside `add` has no mark, so its whole part is new. In nested calls
    // the inner transform has already run, which makes it relative to the outer one.
    auto it = before.find(material);
    for (std::size_t i = it == before.end() ? 0 : it->second; i < part.positions.size(); ++i) {
      part.positions[i] = rotation * part.positions[i] + offset;
      part.normals[i] = rotation * part.normals[i];
    }
  }
}

int MeshBuilder::triangleCount() const {
  std::size_t count = 0;
  for (const auto& [material, part] : parts_)
    count += part.indices.size() / 3;
  return static_cast<int>(count);
}
