#pragma once

// The whole picture, or one for a device too slow for it: the light summed at each vertex
// instead of each pixel, with no sun's shadows and no surface patterns.
enum class Graphics { Full, Fast };
