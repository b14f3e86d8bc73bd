#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The pixels of the frame just drawn, top row first, RGB.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

FramePixels readFramePixels(int width, int height);
// False when the file cannot be written whole; a partial file is removed.
bool writePng(const FramePixels& pixels, const std::filesystem::path& file);
