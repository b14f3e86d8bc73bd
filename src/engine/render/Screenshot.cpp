#include "engine/render/Screenshot.hpp"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>

FramePixels readFramePixels(int width, int height) {
  FramePixels p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  // OpenGL reads bottom row first.
  size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(p.rgb.begin() + static_cast<long>(y * row),
                     p.rgb.begin() + static_cast<long>((y + 1) * row),
                     p.rgb.begin() + static_cast<long>((height - 1 - y) * row));
  return p;
}

bool writePng(const FramePixels& p, const std::filesystem::path& file) {
  return stbi_write_png(file.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) !=
         0;
}
