#pragma once

// Casts a ray of ours (wheels, a traffic car's bumper, the spray's particles) through the
// world: the nearest solid it meets, as btCollisionWorld::rayTest would find it.
//
// Why not rayTest itself: it meets every box by an iterative convex cast, the most of a shipped
// level's frame. A box is met here by the exact slab test in the box's own axes; a ray that
// starts inside a box, and every other shape, still goes to Bullet's cast.

//
// In our own worlds (a StaticBatchBroadphase) the broadphase is walked by rayTestGroups, which
// meets the same objects in the same order; a caller casting many rays in one place (a truck's
// wheels) keeps a neighbourhood of the static boxes there between rays.

#include "engine/physics/PhysicsCommon.hpp"
#include "engine/physics/StaticBatchBroadphase.hpp"

using RayNeighbourhood = StaticBatchBroadphase::Neighbourhood;

void castSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  SolidRayCallback& ray, RayNeighbourhood* near = nullptr);
// Whether castSolidRay would find a hit (ray.hasHit()), stopping at the first one met; the
// rest of `ray` then tells of that one, not of the nearest.
bool solidRayMeetsAny(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                      SolidRayCallback& ray);
