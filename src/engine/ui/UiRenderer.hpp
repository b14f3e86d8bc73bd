#pragma once

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/ui/FontAtlas.hpp"
#include "engine/ui/UiLayout.hpp"

class GlProgram;

// Draws laid-out widgets over the 3D view: panels, buttons with their labels, text, image
// fills, sliders and joysticks, as coloured rectangles and glyphs in one batch. Reads the
// elements only.
class UiRenderer {
 public:
  explicit UiRenderer(const FontAtlas& font);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(const std::vector<UiElement>& elements, int width, int height);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };

  void rect(const UiRect& r, UiColor c);
  void text(const std::vector<std::string>& lines, const UiRect& r, float pixels, UiColor c);
  void element(const UiElement& e);

  const FontAtlas& font_;
  std::unique_ptr<GlProgram> program_;
  GLuint texture_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
};
