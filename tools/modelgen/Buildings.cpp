// The town: houses, shops, towers and the fire station the trucks leave from.

#include "BuildingKit.hpp"
#include "Catalogue.hpp"
#include "Palette.hpp"

namespace {

// Windows on all four walls of a box of `size` standing on the ground.
void windowsAround(MeshBuilder& mesh, Vec3 size, const WindowGrid& front, int sideColumns,
                   int material) {
  Vec3 half = size * 0.5f;
  for (float s : {-1.0f, 1.0f}) {
    // Taking 1 m off the width keeps the grid half a metre clear of each corner.
    addWindows(mesh, {{0.0f, 0.0f, s * half.z}, {0.0f, 0.0f, s}, size.x - 1.0f}, front, material);
    // The side walls share the front's sills, floor height and pane size, so the rows line up
    // round the corners; only the column count differs.
    WindowGrid side = front;
    side.columns = sideColumns;
    addWindows(mesh, {{s * half.x, 0.0f, 0.0f}, {s, 0.0f, 0.0f}, size.z - 1.0f}, side, material);
  }
}

DraftModel house(const char* name, const DraftMaterial& walls, const DraftMaterial& roof) {
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  Vec3 size{8.0f, 5.6f, 7.0f};
  mesh.box({0.0f, size.y * 0.5f, 0.0f}, size, model.material(walls));
  int glass = model.material(palette::windowGlass);
  // Two rows of panes, from 0.9 to 2.2 m and from 3.7 to 5.0 m, which stay below the eaves at 5.6
  // m.
  windowsAround(mesh, size, {0.9f, 2.8f, 2, 3, {1.1f, 1.3f}}, 2, glass);
  // The door spans x = 0.7 to 1.7, between the middle pane, which ends at 0.55, and the right one,
  // which starts at about 1.78. Changing the columns or the pane width can make them collide.
  mesh.plate({1.2f, 1.05f, size.z * 0.5f + 0.03f}, Vec3::forward(), {1.0f, 2.1f},
             model.material(palette::door));
  addGableRoof(mesh, size, size.y, 2.6f, 0.4f, model.material(roof));
  // The chimney runs from 6.8 to 8.8 m. Its foot is sunk in the slope, which is at about 7.2 m or
  // higher under it, and its top stands 0.6 m above the ridge at 8.2 m.
  mesh.box({2.2f, size.y + 2.2f, -1.2f}, {0.7f, 2.0f, 0.7f}, model.material(palette::brick));
  return model;
}

DraftModel shop(const char* name, const DraftMaterial& walls, const DraftMaterial& awning) {
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  Vec3 size{10.0f, 7.5f, 9.0f};
  float front = size.z * 0.5f;
  mesh.box({0.0f, size.y * 0.5f, 0.0f}, size, model.material(walls));
  int glass = model.material(palette::windowGlass);
  int lit = model.material(palette::litWindow);
  // The shop window and its door at street level, the flat above.
  mesh.plate({-1.0f, 1.5f, front + 0.02f}, Vec3::forward(), {6.5f, 2.2f}, lit);
  addWindow(mesh, {3.4f, 1.2f, front + 0.02f}, Vec3::forward(), {1.3f, 2.4f}, glass);
  // One row only, with its sill at 4.3 m, which leaves the wall below free for the shop front, the
  // awning and the white board.
  addWindows(mesh, {{0.0f, 0.0f, front}, Vec3::forward(), size.x - 1.0f},
             {4.3f, 2.8f, 1, 4, {1.2f, 1.5f}}, glass);
  for (float s : {-1.0f, 1.0f})
    addWindows(mesh, {{s * size.x * 0.5f, 0.0f, 0.0f}, {s, 0.0f, 0.0f}, size.z - 1.0f},
               {4.3f, 2.8f, 1, 3, {1.2f, 1.5f}}, glass);
  mesh.plate({0.0f, 3.35f, front + 0.03f}, Vec3::forward(), {9.0f, 0.6f},
             model.material(palette::white));
  // The positive turn about x dips the outer edge. Half the depth, 0.75 m × cos 20°, is about 0.7
  // m, the same as the offset from the wall, so the inner edge meets the wall.
  mesh.placed({0.0f, 3.0f, front + 0.7f}, angleAxis(20.0f, Vec3::right()), [&] {
    mesh.box({0.0f, 0.0f, 0.0f}, {9.6f, 0.08f, 1.5f}, model.material(awning));
  });
  addFlatRoof(mesh, size, size.y, model.material(palette::roofDark), model.material(walls));
  return model;
}

DraftModel tower(const char* name, Vec3 size, int floors, int columns, int sideColumns,
                 const DraftMaterial& walls, bool balconies) {
  DraftModel model(name);
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  int wall = model.material(walls);
  mesh.box({0.0f, size.y * 0.5f, 0.0f}, size, wall);
  // The floor count must be at least 1, as it divides the height: 42 m over 12 floors gives 3.5 m
  // each.
  float floorHeight = size.y / static_cast<float>(floors);
  int glass = model.material(palette::windowGlass);
  int lit = model.material(palette::litWindow);
  // The entrance floor is lit glass; the floors above are a grid of panes.
  mesh.plate({0.0f, 1.6f, size.z * 0.5f + 0.02f}, Vec3::forward(), {size.x * 0.5f, 2.8f}, lit);
  // The grid starts one floor up, hence floors - 1 rows. For the 42 m tower the first sill is at
  // 4.3 m and the last pane ends at about 41.2 m, under the roof. Pane sizes follow the tower's
  // own size, so other floor and column counts still leave gaps between panes.
  WindowGrid upper{floorHeight + 0.8f,
                   floorHeight,
                   floors - 1,
                   columns,
                   {size.x / static_cast<float>(columns) * 0.6f, floorHeight * 0.55f}};
  windowsAround(mesh, size, upper, sideColumns, glass);
  if (balconies) {
    int slab = model.material(palette::concrete);
    // Starts at 1 to leave out the entrance floor. Each slab's top is 0.2 m above its floor line,
    // well below the sill at 0.8 m.
    for (int f = 1; f < floors; ++f)
      mesh.box({0.0f, floorHeight * static_cast<float>(f) + 0.1f, size.z * 0.5f + 0.6f},
               {size.x * 0.7f, 0.2f, 1.2f}, slab);
  }
  addFlatRoof(mesh, size, size.y, model.material(palette::roofDark), wall);
  // Its base rests on the roof, and at 2.4 m high it shows above the 0.8 m parapet.
  mesh.box({size.x * 0.2f, size.y + 1.2f, -size.z * 0.15f}, {size.x * 0.3f, 2.4f, size.z * 0.3f},
           model.material(palette::steel));
  return model;
}

DraftModel fireStation() {
  DraftModel model("fire_station");
  MeshBuilder& mesh = model.mesh(DraftModel::root);
  Vec3 size{20.0f, 8.0f, 16.0f};
  float front = size.z * 0.5f;
  int brick = model.material(palette::brick);
  mesh.box({0.0f, size.y * 0.5f, 0.0f}, size, brick);
  int glass = model.material(palette::windowGlass);
  // The row runs from 5.6 to 6.9 m, above the 4.5 m doors and just under the red board, which
  // starts at 6.9 m.
  addWindows(mesh, {{0.0f, 0.0f, front}, Vec3::forward(), size.x - 2.0f},
             {5.6f, 3.0f, 1, 6, {1.4f, 1.3f}}, glass);
  for (float s : {-1.0f, 1.0f})
    addWindows(mesh, {{s * size.x * 0.5f, 0.0f, 0.0f}, {s, 0.0f, 0.0f}, size.z - 2.0f},
               {1.2f, 3.6f, 2, 4, {1.2f, 1.4f}}, glass);
  mesh.plate({0.0f, 7.3f, front + 0.03f}, Vec3::forward(), {12.0f, 0.8f},
             model.material(palette::fireRed));
  addFlatRoof(mesh, size, size.y, model.material(palette::roofDark), brick);
  // Three bays; each door its own node so the game can roll it up.
  int white = model.material(palette::white);
  int red = model.material(palette::fireRed);
  for (int bay = 0; bay < 3; ++bay) {
    // Bay centres fall at x = -6, 0 and 6, which leaves 1.4 m of wall between the 4.6 m doors.
    float x = -6.0f + 6.0f * static_cast<float>(bay);
    // The node's origin is on the ground at the middle of the door, so the panel and slats below
    // are placed relative to that point and move with it.
    int door = model.addNode("bay_door_" + std::to_string(bay + 1), DraftModel::root,
                             {x, 0.0f, front + 0.03f});
    MeshBuilder& panel = model.mesh(door);
    panel.plate({0.0f, 2.25f, 0.0f}, Vec3::forward(), {4.6f, 4.5f}, red);
    // Five slats, from 0.75 to 3.75 m, 1 cm in front of the panel so they do not flicker against
    // it.
    for (int slat = 1; slat < 6; ++slat)
      panel.plate({0.0f, 0.75f * static_cast<float>(slat), 0.01f}, Vec3::forward(), {4.6f, 0.06f},
                  white);
    // This strip goes into the root mesh, so it stays in place when the door node moves.
    mesh.plate({x, 4.6f, front + 0.02f}, Vec3::forward(), {5.0f, 0.3f}, white);
  }
  // The tower where wet hoses hang to dry.
  Vec3 tower{4.0f, 15.0f, 4.0f};
  // Centred at x = 12 and 4 m wide, the tower starts at x = 10, flush with the station's side
  // wall. Its front face is at -front + 4.5, where the windows below are put.
  mesh.box({size.x * 0.5f + 2.0f, tower.y * 0.5f, -front + 2.5f}, tower, brick);
  // The sills start at 9 m, above the station's roof and its parapet, which ends at 8.8 m.
  addWindows(mesh, {{size.x * 0.5f + 2.0f, 0.0f, -front + 4.5f}, Vec3::forward(), 3.0f},
             {9.0f, 2.5f, 2, 1, {1.0f, 1.6f}}, glass);
  // Four sides and a top radius of 0 make the frustum a pyramid.
  mesh.frustum({size.x * 0.5f + 2.0f, tower.y, -front + 2.5f},
               {size.x * 0.5f + 2.0f, tower.y + 2.0f, -front + 2.5f}, 3.0f, 0.0f, 4,
               model.material(palette::roofDark));
  // The apron the trucks pull out onto.
  mesh.plate({0.0f, 0.01f, front + 6.0f}, Vec3::up(), {size.x, 12.0f},
             model.material(palette::concrete));
  return model;
}

}  // namespace

void addBuildings(std::vector<DraftModel>& out) {
  out.push_back(house("house_render", palette::render, palette::roofTiles));
  out.push_back(house("house_brick", palette::brick, palette::roofDark));
  out.push_back(shop("shop_blue", palette::render, palette::awningBlue));
  out.push_back(shop("shop_red", palette::brick, palette::awningRed));
  out.push_back(tower("tower_office", {18.0f, 42.0f, 18.0f}, 12, 5, 5, palette::concrete, false));
  // Floors here are 25 / 8 = 3.125 m high, and the last argument adds seven balconies, one for
  // each floor above the entrance.
  out.push_back(tower("tower_flats", {16.0f, 25.0f, 12.0f}, 8, 4, 3, palette::render, true));
  out.push_back(fireStation());
}
