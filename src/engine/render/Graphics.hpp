#pragma once

#include <optional>
#include <string_view>

// The whole picture, or one for a device too slow for it: the light summed at each vertex
// instead of each pixel, with no sun's shadows and no surface patterns.
enum class Graphics { Full, Fast };

// The picture a player names: "full" or "fast"; any other name (such as "auto") names none.
std::optional<Graphics> graphicsNamed(std::string_view name);

// The picture for the OpenGL driver that names itself `renderer` (GL_RENDERER): the fast one
// on a rasterizer that runs on the CPU, which the whole picture's pixels hold to well under a
// smooth frame rate; the whole one on a graphics chip.
Graphics graphicsFor(std::string_view renderer);
