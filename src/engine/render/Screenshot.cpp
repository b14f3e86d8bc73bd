#include "engine/render/Screenshot.hpp"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>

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
  std::string png;
  int encoded = stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
      },
      &png, p.width, p.height, 3, p.rgb.data(), p.width * 3);
  if (encoded == 0) return false;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return false;
  // A full disk shows only at the flush or the close: both are checked.
  bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  written = std::fflush(f) == 0 && written;
  written = std::fclose(f) == 0 && written;
  if (!written) {
    // A partial picture is worse than none; a device named as the file is not ours to remove.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  }
  return written;
}
