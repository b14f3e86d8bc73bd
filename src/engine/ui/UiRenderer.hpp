#pragma once

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/ui/FontAtlas.hpp"
#include "engine/ui/UiLayout.hpp"

class GlProgram;

// Draws laid-out widgets over the 3D view: panels, buttons with their labels, text, image
// fills, sliders and joysticks, as coloured rectangles and glyphs in one buffer. Reads the
// elements only.
//
// The software driver pays for every pixel each rectangle covers, twice over when blended, so a
// rectangle laid exactly over the one before it is folded into it (one colour that blends the
// same), runs of opaque rectangles are drawn without blending, and rectangles with a shader
// that reads no texture.
class UiRenderer {
 public:
  explicit UiRenderer(const FontAtlas& font);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(const std::vector<UiElement>& elements, int width, int height);
  // The rectangles `draw` paints wholly opaque (panels of a solid colour): nothing under them
  // shows.
  static std::vector<UiRect> opaqueAreas(const std::vector<UiElement>& elements);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };

  void rect(const UiRect& r, UiColor c);
  void disc(const UiRect& r, UiColor c);
  void roundBase(const UiRect& r);
  void text(const std::vector<std::string>& lines, const UiRect& r, float pixels, UiColor c);
  void element(const UiElement& e);
  // Starts a new draw where blending turns on or off, or glyphs give way to rectangles.
  void mark(bool opaque, bool glyphs);

  const FontAtlas& font_;
  std::unique_ptr<GlProgram> glyphs_;
  std::unique_ptr<GlProgram> solid_;
  GLuint texture_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
  // Where each draw starts in `vertices_`, whether it is opaque, whether it holds glyphs.
  struct Run {
    size_t first;
    bool opaque;
    bool glyphs;
  };
  std::vector<Run> runs_;
  // The last quad is a rectangle of this place and colour, not a glyph.
  bool lastIsRect_ = false;
  UiRect lastRect_{};
};
