#pragma once

// Which of a frame's copies any lamp can light, so the rest are shaded without the lamp loop:
// on the software driver every pixel of the lamp shader pays for its grid lookup, lamp or not.
//
// Must: say a box is out of reach only if no point of it lies inside a lamp's cone and short of
// its range (where the lit shader adds the lamp's light); keeping a box that no lamp lights is
// the safe side.
//
// Algorithm: the box's bounding sphere against the lamp's reach ball, then against its cone
// widened by the angle the sphere spans as seen from the lamp.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"

bool lampReachesBox(const SpotLight& lamp, glm::vec3 lo, glm::vec3 hi);

// Orders each solid batch's copies so those no lamp reaches come first, nearest first as
// before within each share, and counts them in `lampFree`. A see-through batch is blended in
// its own order, so it is lamp-free only as a whole. The lowest point of any copy a lamp reaches
// is the list's lamp floor, under which no pixel takes a lamp's light.
void splitByLampReach(DrawList& list);
