#pragma once

// Pieces of buildings: walls are boxes, windows are flat plates just proud of a wall, so a
// facade costs two triangles a window. Buildings stand on y = 0 with their front facing +z.

#include "DraftModel.hpp"

struct Facade {
  Vec3 center;  // the middle of the wall's face, at ground level
  Vec3 normal;  // out of the wall, one of ±x, ±z
  float width;
};

struct WindowGrid {
  float firstSill;    // height of the lowest row's bottom edge
  float floorHeight;  // between rows
  int rows;
  int columns;
  Vec2 size;  // of one window
};

// One window pane (a plate facing `normal`, one of the six axis directions), its look picked
// from the window pattern by where it is, so neighbours differ.
void addWindow(MeshBuilder& mesh, Vec3 at, Vec3 normal, Vec2 size, int material);

// A grid of window panes, centred across the facade.
void addWindows(MeshBuilder& mesh, const Facade& facade, const WindowGrid& grid, int material);

// A gabled roof over a box: ridge along x, eaves `overhang` past the walls.
void addGableRoof(MeshBuilder& mesh, Vec3 size, float eaveY, float rise, float overhang,
                  int material);

// A flat roof: a slab and a low parapet round its edge.
void addFlatRoof(MeshBuilder& mesh, Vec3 size, float roofY, int slab, int parapet);
