// Draws each model file given to a PNG beside it (name.png), from the front right and the back
// left, so its looks can be checked without the game. A small software rasteriser: orthographic,
// a depth buffer, flat light from the sun plus the material's own glow. A triangle seen from
// its back is drawn magenta, which shows a face wound the wrong way at a glance.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/assets/ModelReader.hpp"

namespace {

constexpr int kView = 400;  // pixels, each view square

struct Image {
  int width;
  int height;
  // Three bytes a pixel, rows from the top; the pixel at (x, y) starts at (y * width + x) * 3.
  std::vector<std::uint8_t> rgb;
  // Distance along the camera's forward of the nearest surface drawn so far at each pixel; smaller
  // is nearer, and it may be negative, being measured from the model's centre.
  std::vector<float> depth;
};

struct Camera {
  Vec3 forward;
  Vec3 right;
  Vec3 up;
  Vec3 center;
  float scale;  // pixels a metre
  int left;     // where the view starts in the image
};

// `from` points from the model towards the viewer and must not be vertical, or the cross product
// with up would have no direction.
Camera camera(const Bounds& bounds, Vec3 from, int left) {
  Camera c;
  c.forward = normalize(-from);
  c.right = normalize(cross(Vec3::up(), c.forward));
  c.up = cross(c.forward, c.right);
  c.center = bounds.center();
  float radius = length(bounds.size()) * 0.5f;
  // Half the box's diagonal fills half the view, so the model fits from every angle: a 10 m
  // diagonal gives 200 / 5 = 40 pixels a metre. The floor avoids dividing by zero for a model
  // without extent.
  c.scale = kView * 0.5f / std::max(radius, 0.01f);
  c.left = left;
  return c;
}

std::uint8_t channel(float v) {
  // Gamma encoding brightens the middle tones, 0.5 becoming 186; clamping before the cast keeps
  // light plus glow above 1 from wrapping round.
  return static_cast<std::uint8_t>(std::clamp(std::pow(v, 1.0f / 2.2f), 0.0f, 1.0f) * 255.0f);
}

void drawTriangle(Image& image, const Camera& cam, std::array<Vec3, 3> p,
                  std::array<float, 3> rgb) {
  std::array<Vec3, 3> s;
  for (int i = 0; i < 3; ++i) {
    Vec3 d = p[i] - cam.center;
    // Image rows run downwards, so the up component is subtracted.
    s[i] = {cam.left + kView * 0.5f + dot(d, cam.right) * cam.scale,
            kView * 0.5f - dot(d, cam.up) * cam.scale, dot(d, cam.forward)};
  }
  // Twice the signed area on screen; its sign follows the winding. A triangle seen edge-on has
  // next to none and would divide by zero below.
  float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
  if (std::fabs(area) < 1e-9f) return;
  // Clamping to this view's own columns, not the image's, keeps one view out of its neighbour.
  int x0 = std::max(cam.left, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
  int x1 = std::min(cam.left + kView - 1,
                    static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
  int y1 = std::min(kView - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float px = static_cast<float>(x) + 0.5f;
      float py = static_cast<float>(y) + 0.5f;
      // Dividing by the signed area makes the weights positive inside for either winding, so back
      // faces are drawn too. For corners (0,0), (10,0), (0,10) the pixel centre (2.5, 2.5) gets
      // 0.5, 0.25 and 0.25.
      float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
      float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
      float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
      std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x);
      // At equal depth the triangle drawn first stays.
      if (z >= image.depth[at]) continue;
      image.depth[at] = z;
      for (int k = 0; k < 3; ++k)
        image.rgb[at * 3 + static_cast<std::size_t>(k)] = channel(rgb[static_cast<std::size_t>(k)]);
    }
}

void drawModel(Image& image, const Model& model, const Camera& cam) {
  Vec3 sun = normalize(Vec3{0.4f, 1.0f, 0.3f});
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    int node = static_cast<int>(n);
    for (const ModelPrimitive& primitive : model.nodes[n].primitives) {
      // Adding to t, rather than subtracting from the unsigned size, keeps an empty index list
      // from underflowing.
      for (std::size_t t = 0; t + 2 < primitive.indices.size(); t += 3) {
        std::array<Vec3, 3> p;
        for (std::size_t k = 0; k < 3; ++k)
          p[k] = model.toModel(node, primitive.vertices[primitive.indices[t + k]].position);
        const ModelVertex& first = primitive.vertices[primitive.indices[t]];
        Vec3 facing = cross(p[1] - p[0], p[2] - p[0]);
        std::array<float, 3> rgb{1.0f, 0.0f, 1.0f};
        // A front face's normal points against the viewing direction; anything else keeps the
        // magenta.
        if (dot(facing, cam.forward) < 0.0f) {
          // Moving the normal's tip and subtracting the moved vertex cancels the node's
          // translation.
          Vec3 normal = normalize(model.toModel(node, first.position + first.normal) - p[0]);
          float light = 0.35f + 0.65f * std::max(0.0f, dot(normal, sun));
          rgb = {first.color[0] * light + primitive.emissive.x,
                 first.color[1] * light + primitive.emissive.y,
                 first.color[2] * light + primitive.emissive.z};
        }
        drawTriangle(image, cam, p, rgb);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: modelview <model.glb>...\n");
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path file = argv[i];
    ModelRead read = readModel(file);
    if (!read.model) {
      std::fprintf(stderr, "%s\n", read.error.c_str());
      ++failed;
      continue;
    }
    const Model& model = *read.model;
    // Both views share this image; the depth starts at the largest float so that the first surface
    // wins.
    Image image{kView * 2, kView, std::vector<std::uint8_t>(kView * 2 * kView * 3, 40),
                std::vector<float>(kView * 2 * kView, std::numeric_limits<float>::max())};
    drawModel(image, model, camera(model.bounds, {1.0f, 0.7f, 1.2f}, 0));
    drawModel(image, model, camera(model.bounds, {-1.0f, 0.7f, -1.2f}, kView));
    std::filesystem::path png = file;
    png.replace_extension(".png");
    if (stbi_write_png(png.string().c_str(), image.width, image.height, 3, image.rgb.data(),
                       image.width * 3) == 0) {
      std::fprintf(stderr, "modelview: %s: cannot be written\n", png.string().c_str());
      ++failed;
      continue;
    }
    Vec3 size = model.bounds.size();
    std::printf("%s: %d triangles, %zu nodes, %.2f x %.2f x %.2f m\n",
                file.filename().string().c_str(), model.triangleCount(), model.nodes.size(), size.x,
                size.y, size.z);
  }
  // A file that fails is counted and skipped, so the rest are still drawn.
  return failed == 0 ? 0 : 1;
}
