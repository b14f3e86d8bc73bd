/*
 * Builds every widget of a screen as quads in pixels, then paints them from one vertex buffer.
 * `draw` empties the lists, has `element` append each widget's quads in the order given, uploads
 * the lot and replays it as runs. A run is a stretch of vertices that share blending and shader;
 * `mark` opens one when either changes, so paint order is kept while state changes stay few.
 * `rect` may take back the quad before it, which is why the helpers share `lastIsRect_` and
 * `lastRect_`.
 */
#include "engine/ui/UiRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GlProgram.hpp"

namespace {

// Both programs use this vertex shader, so one vertex array serves both; locations 0, 1 and 2 must
// match the constructor's `attribute` calls. On a 1280 x 720 screen, pixel (0, 0) lands at (-1, 1)
// and (640, 360) at (0, 0).
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 fragUv;
out vec4 fragColor;
void main() {
  // Pixels with y down to clip space.
  gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
  fragUv = uv;
  fragColor = color;
}
)";

// The atlas has one channel, read as cover: it scales the alpha and leaves the colour alone.
const char* const kGlyphFragment = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D atlas;
out vec4 outColor;
void main() {
  outColor = vec4(fragColor.rgb, fragColor.a * texture(atlas, fragUv).r);
}
)";

// A rectangle's texel is the atlas's solid one, 1 to the bit: its colour alone.
const char* const kSolidFragment = R"(#version 330 core
in vec4 fragColor;
out vec4 outColor;
void main() {
  outColor = fragColor;
}
)";

constexpr UiColor kButton{0.86f, 0.24f, 0.14f, 1.0f};
constexpr UiColor kButtonOff{0.36f, 0.36f, 0.40f, 1.0f};
constexpr UiColor kButtonEdge{0.0f, 0.0f, 0.0f, 0.35f};
constexpr UiColor kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr UiColor kTextShadow{0.0f, 0.0f, 0.0f, 0.6f};
constexpr UiColor kDimText{0.80f, 0.80f, 0.82f, 1.0f};
constexpr UiColor kTrack{0.12f, 0.12f, 0.14f, 0.85f};
constexpr UiColor kFill{0.98f, 0.66f, 0.12f, 1.0f};
constexpr UiColor kOverlay{0.0f, 0.0f, 0.0f, 0.45f};
constexpr UiColor kKnob{0.92f, 0.92f, 0.95f, 1.0f};
constexpr UiColor kRim{0.92f, 0.92f, 0.95f, 0.45f};
constexpr UiColor kPressed{1.0f, 0.55f, 0.35f, 1.0f};
// How far the wheel's mark swings at full lock, as drawn: a quarter turn either way.
constexpr float kWheelMarkSwing = 1.5707964f;

}  // namespace

UiRenderer::UiRenderer(const FontAtlas& font)
    : font_(font),
      glyphs_(std::make_unique<GlProgram>(kVertex, kGlyphFragment)),
      solid_(std::make_unique<GlProgram>(kVertex, kSolidFragment)) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are one byte a texel with no padding; the default alignment of 4 would misread them for a
  // size that is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, font_.bitmap().data());
  // No mipmaps are uploaded, and the default minifying filter needs them: without this the texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records whichever buffer is bound when each attribute is set, so both binds
  // come before the `attribute` calls.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto attribute = [](GLuint index, GLint size, size_t offset) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(index);
  };
  attribute(0, 2, offsetof(Vertex, x));
  attribute(1, 2, offsetof(Vertex, u));
  attribute(2, 4, offsetof(Vertex, r));
  glBindVertexArray(0);
}

// Needs the GL context still current. It is defined here, where `GlProgram` is a complete type, so
// that the `unique_ptr` members can delete theirs.
UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &texture_);
}

// Call it before appending vertices: a new run starts at the current end of `vertices_`.
void UiRenderer::mark(bool opaque, bool glyphs) {
  if (runs_.empty() || runs_.back().opaque != opaque || runs_.back().glyphs != glyphs)
    runs_.push_back({vertices_.size(), opaque, glyphs});
}

void UiRenderer::rect(const UiRect& r, UiColor c) {
  bool same = lastIsRect_ && r.x == lastRect_.x && r.y == lastRect_.y && r.w == lastRect_.w &&
              r.h == lastRect_.h;
  if (same && c.a < 1.0f) {
    // Blending the one below, then this over it, is blending one colour of the two's cover.
    const Vertex& below = vertices_.back();
    // Half-clear white over half-clear black gives cover 0.5 + 0.5 * 0.5 = 0.75 and a grey of 0.5
    // / 0.75 = 0.67, which blends to the same pixels as the two in turn. Over an opaque rectangle
    // the cover comes to 1, so the result still draws unblended.
    float cover = c.a + below.a * (1.0f - c.a);
    // Both are fully clear: nothing would show, and `blend` would divide by zero.
    if (cover <= 0.0f) return;
    auto blend = [&](float top, float under) {
      return (top * c.a + under * below.a * (1.0f - c.a)) / cover;
    };
    c = {blend(c.r, below.r), blend(c.g, below.g), blend(c.b, below.b), cover};
  }
  if (same) {
    vertices_.resize(vertices_.size() - 6);
    // A run that was only the rectangle below is left empty; the next mark reuses it.
    if (runs_.back().first == vertices_.size()) runs_.pop_back();
  }
  // Marked only after folding, since the folded alpha decides whether the run is opaque.
  mark(c.a >= 1.0f, false);
  float u = font_.solidU();
  float v = font_.solidV();
  Vertex a{r.x, r.y, u, v, c.r, c.g, c.b, c.a};
  Vertex b{r.x + r.w, r.y, u, v, c.r, c.g, c.b, c.a};
  Vertex d{r.x, r.y + r.h, u, v, c.r, c.g, c.b, c.a};
  Vertex e{r.x + r.w, r.y + r.h, u, v, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {a, b, d, b, e, d});
  lastIsRect_ = true;
  lastRect_ = r;
}

// A dark disc inside a pale rim, so the base shows on a night street as well as on a bright one.
void UiRenderer::roundBase(const UiRect& r) {
  disc(r, kRim);
  // A base 200 pixels wide gets a rim of 5; below 120 the rim stays at 3.
  float rim = std::max(3.0f, r.w / 40.0f);
  disc({r.x + rim, r.y + rim, r.w - 2.0f * rim, r.h - 2.0f * rim}, kTrack);
}

void UiRenderer::disc(const UiRect& r, UiColor c) {
  // Drawn as a glyph is: the atlas's disc gives each pixel its cover.
  mark(false, true);
  // Without this, a rectangle equal to the last one would remove the disc's six vertices in place
  // of its own.
  lastIsRect_ = false;
  const auto& [u0, v0, u1, v1] = font_.disc();
  Vertex a{r.x, r.y, u0, v0, c.r, c.g, c.b, c.a};
  Vertex b{r.x + r.w, r.y, u1, v0, c.r, c.g, c.b, c.a};
  Vertex d{r.x, r.y + r.h, u0, v1, c.r, c.g, c.b, c.a};
  Vertex e{r.x + r.w, r.y + r.h, u1, v1, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {a, b, d, b, e, d});
}

void UiRenderer::text(const std::vector<std::string>& lines, const UiRect& r, float pixels,
                      UiColor c) {
  float lineHeight = pixels * UiLayout::kLineSpacing;
  // Centres the block of lines in `r`. Two lines at 20 pixels are 26 high each, so in a height of
  // 100 they start 24 down; a block taller than `r` sticks out equally above and below.
  float top = r.y + (r.h - lineHeight * static_cast<float>(lines.size())) / 2.0f;
  for (const std::string& line : lines) {
    float x = r.x + (r.w - font_.width(line, pixels)) / 2.0f;
    float baseline = top + (lineHeight - pixels) / 2.0f + font_.ascent(pixels);
    auto glyphs = [&](float gx, float gy, UiColor k) {
      mark(false, true);
      lastIsRect_ = false;
      for (const FontAtlas::Quad& q : font_.layout(line, gx, gy, pixels)) {
        Vertex a{q.x0, q.y0, q.u0, q.v0, k.r, k.g, k.b, k.a};
        Vertex b{q.x1, q.y0, q.u1, q.v0, k.r, k.g, k.b, k.a};
        Vertex d{q.x0, q.y1, q.u0, q.v1, k.r, k.g, k.b, k.a};
        Vertex e{q.x1, q.y1, q.u1, q.v1, k.r, k.g, k.b, k.a};
        vertices_.insert(vertices_.end(), {a, b, d, b, e, d});
      }
    };
    // A shadow keeps text readable over a bright 3D view.
    float shift = std::max(1.0f, pixels / 24.0f);
    glyphs(x + shift, baseline + shift, kTextShadow);
    glyphs(x, baseline, c);
    top += lineHeight;
  }
}

void UiRenderer::element(const UiElement& e) {
  if (e.background) rect(e.rect, *e.background);
  const UiRect& r = e.rect;
  switch (e.kind) {
    case UiElement::Kind::Button: {
      // The edge covers the whole button and the opaque body then hides all but a strip at the
      // bottom, 3 pixels for a height of 60.
      rect(r, kButtonEdge);
      float edge = std::max(2.0f, r.h / 20.0f);
      rect({r.x, r.y, r.w, r.h - edge}, e.interactable ? kButton : kButtonOff);
      text(e.lines, e.content, e.fontPixels, e.interactable ? kTextColor : kDimText);
      break;
    }
    case UiElement::Kind::Text:
      text(e.lines, e.content, e.fontPixels, kTextColor);
      break;
    case UiElement::Kind::Image:
      if (e.overlay) {
        rect({r.x, r.y, r.w * e.amount, r.h}, kOverlay);
      } else {
        rect(r, kTrack);
        // At an amount of 1 this is exactly the track's rectangle, so `rect` folds the two into
        // one.
        rect({r.x, r.y, r.w * e.amount, r.h}, e.fill.value_or(kFill));
        text(e.lines, r, e.fontPixels, kTextColor);
      }
      break;
    case UiElement::Kind::Slider: {
      rect({r.x, r.y + r.h * 0.35f, r.w, r.h * 0.3f}, kTrack);
      rect({r.x, r.y + r.h * 0.35f, r.w * e.amount, r.h * 0.3f}, kFill);
      // A round knob, as the stick's: it reads as a thing to drag, not a box.
      float knob = r.h;
      // The knob travels the width less its own, so it stays inside for amounts 0 to 1. In a 200 x
      // 40 slider at 0.25 it spans 40 to 80, over the fill's end at 50.
      disc({r.x + (r.w - knob) * e.amount, r.y, knob, knob}, kKnob);
      break;
    }
    case UiElement::Kind::Joystick: {
      roundBase(r);
      // The knob follows the stick's lean, out to the rim.
      float knob = r.w / 3.0f;
      float reach = (r.w - knob) / 2.0f;
      // With a base 150 wide, knob and reach are both 50, so full lean puts the knob's outer side
      // on the base's edge. The clamp keeps it there for larger input; `cy` subtracts because the
      // stick's y points up.
      float cx = r.x + r.w / 2.0f + std::clamp(e.stickX, -1.0f, 1.0f) * reach;
      float cy = r.y + r.h / 2.0f - std::clamp(e.stickY, -1.0f, 1.0f) * reach;
      disc({cx - knob / 2.0f, cy - knob / 2.0f, knob, knob}, kKnob);
      break;
    }
    case UiElement::Kind::Wheel: {
      roundBase(r);
      // A mark on the rim shows the turn: at the top when straight.
      float angle = e.amount * kWheelMarkSwing;
      float knob = r.w / 5.0f;
      float reach = (r.w - knob) / 2.0f;
      // The angle runs clockwise from the top: an amount of 1 puts the mark at the far right, -1
      // at the far left.
      float cx = r.x + r.w / 2.0f + std::sin(angle) * reach;
      float cy = r.y + r.h / 2.0f - std::cos(angle) * reach;
      disc({cx - knob / 2.0f, cy - knob / 2.0f, knob, knob}, kKnob);
      float hub = r.w / 6.0f;
      disc({r.x + (r.w - hub) / 2.0f, r.y + (r.h - hub) / 2.0f, hub, hub}, kKnob);
      break;
    }
    case UiElement::Kind::DriveButton:
      rect(r, kButtonEdge);
      rect({r.x, r.y, r.w, r.h - std::max(2.0f, r.h / 20.0f)},
           e.amount > 0.0f ? kPressed : kButton);
      text(e.lines, e.content, e.fontPixels, kTextColor);
      break;
    case UiElement::Kind::Panel:
      break;
  }
}

std::vector<UiRect> UiRenderer::opaqueAreas(const std::vector<UiElement>& elements) {
  std::vector<UiRect> areas;
  // Only backgrounds count; the opaque bodies of buttons are not listed.
  for (const UiElement& e : elements)
    if (e.background && e.background->a >= 1.0f) areas.push_back(e.rect);
  return areas;
}

void UiRenderer::draw(const std::vector<UiElement>& elements, int width, int height) {
  vertices_.clear();
  runs_.clear();
  lastIsRect_ = false;
  for (const UiElement& e : elements)
    element(e);
  // With nothing to paint, the GL state is left as it was.
  if (vertices_.empty()) return;
  // Depth testing and culling are still off on return, so a caller that needs them must turn them
  // on again.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const GlProgram* p : {solid_.get(), glyphs_.get()}) {
    glUseProgram(p->id());
    glUniform2f(p->uniform("screen"), static_cast<float>(width), static_cast<float>(height));
  }
  // Sets the uniform of the program in use, so `glyphs_` has to come last in the loop above.
  glUniform1i(glyphs_->uniform("atlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  for (size_t i = 0; i < runs_.size(); ++i) {
    // A run ends where the next begins: starts of 0, 6 and 18 in 30 vertices give draws of 6, 12
    // and 12.
    size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : vertices_.size();
    glUseProgram(runs_[i].glyphs ? glyphs_->id() : solid_->id());
    if (runs_[i].opaque)
      glDisable(GL_BLEND);
    else
      glEnable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs_[i].first),
                 static_cast<GLsizei>(end - runs_[i].first));
  }
  glEnable(GL_BLEND);
  glBindVertexArray(0);
}
