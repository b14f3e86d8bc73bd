/*
 * Turns wall and roof measurements into plates, boxes and an extruded profile in the caller's
 * mesh. addWindows spaces out a grid and passes each pane to addWindow, which hashes the pane's
 * position into a seed from which windowPane picks a quarter of the pattern. No state is kept
 * between calls, so the same position gets the same look on each run.
 */
#include "BuildingKit.hpp"

#include <cmath>
#include <cstdint>

namespace {

// The window pattern holds four panes in a 2 × 2 grid (curtains, blinds, dark, bright sky);
// each window takes one, some mirrored, so a facade does not repeat one pane.
void windowPane(MeshBuilder& mesh, Vec3 at, Vec3 normal, Vec2 size, int material,
                std::uint32_t seed) {
  // The choice below rests on the three lowest bits, so higher bits are mixed down into them
  // first.
  seed = (seed ^ 61u) ^ (seed >> 16);
  seed *= 9u;
  seed ^= seed >> 4;
  seed *= 0x27d4eb2du;
  seed ^= seed >> 15;
  float u = static_cast<float>(seed & 1u) * 0.5f;
  float v = static_cast<float>((seed >> 1) & 1u) * 0.5f;
  bool mirror = ((seed >> 2) & 1u) != 0;
  // Swapping the u ends mirrors the pane: for u = 0.5 it runs from 1.0 back to 0.5.
  Vec2 from{mirror ? u + 0.5f : u, v};
  Vec2 to{mirror ? u : u + 0.5f, v + 0.5f};
  mesh.plate(at, normal, size, material, from, to);
}

}  // namespace

void addWindow(MeshBuilder& mesh, Vec3 at, Vec3 normal, Vec2 size, int material) {
  // Quarter-metre cells even out small float noise: 1.55 becomes 6. A negative cell wraps round as
  // unsigned, which is well defined.
  auto cell = [](float metres) { return static_cast<std::uint32_t>(std::lround(metres * 4.0f)); };
  windowPane(mesh, at, normal, size, material,
             cell(at.x) * 73856093u ^ cell(at.y) * 19349663u ^ cell(at.z) * 83492791u);
}

void addWindows(MeshBuilder& mesh, const Facade& facade, const WindowGrid& grid, int material) {
  // Along the wall: x for a wall facing ±z, z for one facing ±x.
  Vec3 along = std::fabs(facade.normal.z) > 0.5f ? Vec3::right() : Vec3::forward();
  float step = facade.width / static_cast<float>(grid.columns);
  for (int row = 0; row < grid.rows; ++row) {
    float y = grid.firstSill + grid.floorHeight * static_cast<float>(row) + grid.size.y * 0.5f;
    for (int column = 0; column < grid.columns; ++column) {
      float offset = -facade.width * 0.5f + step * (static_cast<float>(column) + 0.5f);
      // Stands 2 cm off the wall, or the two surfaces would flicker. The height comes from the
      // grid, whatever center.y holds.
      Vec3 at = facade.center + along * offset + facade.normal * 0.02f;
      at.y = y;
      addWindow(mesh, at, facade.normal, grid.size, material);
    }
  }
}

void addGableRoof(MeshBuilder& mesh, Vec3 size, float eaveY, float rise, float overhang,
                  int material) {
  float halfZ = size.z * 0.5f + overhang;
  float halfX = size.x * 0.5f + overhang;
  // For Axis::X the outline's points are (z, y).
  mesh.extrude({{-halfZ, eaveY - 0.1f},
                {halfZ, eaveY - 0.1f},
                {halfZ, eaveY},
                {0.0f, eaveY + rise},
                {-halfZ, eaveY}},
               Axis::X, -halfX, halfX, material);
}

void addFlatRoof(MeshBuilder& mesh, Vec3 size, float roofY, int slab, int parapet) {
  mesh.plate({0.0f, roofY + 0.01f, 0.0f}, Vec3::up(), {size.x - 0.1f, size.z - 0.1f}, slab);
  constexpr float kWall = 0.3f;
  constexpr float kHigh = 0.8f;
  float y = roofY + kHigh * 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    mesh.box({0.0f, y, side * (size.z - kWall) * 0.5f}, {size.x, kHigh, kWall}, parapet);
    // Shorter by both end walls, so the corners do not overlap.
    mesh.box({side * (size.x - kWall) * 0.5f, y, 0.0f}, {kWall, kHigh, size.z - 2.0f * kWall},
             parapet);
  }
}
