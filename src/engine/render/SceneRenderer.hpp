#pragma once

// The 3D view of the world, drawn read-only each frame.
//
// Must: show every active object that has a shape (a `Model`, a `Mesh`, else a collider), in
// the light and air of the level, from the camera the game is using, with its particles;
// change nothing; keep the driver's queue to about one frame, so its memory stays flat.
//
// Assumes: y up, z forward, x right (a left-handed frame, as platform/Math.hpp states).
//
// Algorithm: pick the camera and the light; collect the draw list (one batch per mesh);
// render the sun's shadow map over the area in view from what can cast into it; lay down the
// depth of the solid batches in view, then shade them where they are in front, the copies no
// lamp reaches with the shader that has no lamp loop; draw the sky
// where they left the far plane, the see-through batches and the particles without depth
// writes. Each batch is one instanced draw call, so the count grows with the kinds of things in
// view, not their number.

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"
#include "engine/render/GpuModel.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/LampGrid.hpp"
#include "engine/render/SceneCollector.hpp"
#include "engine/render/SurfacePatterns.hpp"
#include "engine/runtime/World.hpp"

class GlProgram;
struct SceneLight;

// The smallest share of the window's pixels the view may be drawn at, along each side.
inline constexpr float kMinRenderScale = 0.5f;

// A rectangle of the window in pixels, y down from its top edge.
struct WindowArea {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

class SceneRenderer {
 public:
  // Models are read from `content` as objects name them.
  explicit SceneRenderer(std::filesystem::path content);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Into the bound window framebuffer of `width` x `height` pixels.
  void draw(const World& world, int width, int height);

  // Areas of the window that what is drawn over the view hides wholly (opaque panels): the
  // view shades nothing there. They hold for every frame after, until set again.
  void setHidden(std::vector<WindowArea> areas) { hidden_ = std::move(areas); }

  // Trigger volumes, normally hidden, drawn see-through (a debugging aid).
  void setShowTriggers(bool show) { options_.showTriggers = show; }
  bool showTriggers() const { return options_.showTriggers; }
  // Off: emergency lights shine steadily instead of flashing.
  void setFlashing(bool flashing) { options_.flashing = flashing; }
  // The 3D view's pixels along each side as a share of the window's (kMinRenderScale to 1):
  // under 1 the view is drawn smaller and stretched over the window, a cheaper picture for a
  // slow device; what is drawn over it afterwards keeps the window's own pixels.
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  void setGraphics(Graphics graphics) { graphics_ = graphics; }
  Graphics graphics() const { return graphics_; }
  // Draw calls of the last frame, the shadow pass included.
  int drawCalls() const { return drawCalls_; }
  // What the last frame drew: the view's batches, the shadow casters, the lamps lit.
  const DrawList& drawList() const { return list_; }
  // Faults met so far (unreadable model files), each once; the caller shows them.
  std::vector<std::string> takeFaults() { return models_.takeFaults(); }

 private:
  void hidePass(int width, int height, int windowWidth, int windowHeight);
  void shadowPass(const glm::mat4& lightViewProjection, size_t first, GLuint target);
  void skyPass(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLight& light);
  void batches(const std::vector<DrawBatch>& list);
  // Which copies of each batch a draw takes: all, those no lamp reaches, or the others.
  enum class Share { All, LampFree, LampLit };
  // Draws `list`'s share, its copies uploaded from `first` on; returns the offset past them.
  size_t drawBatches(std::span<const DrawBatch> list, size_t first, Share share = Share::All,
                     Faces faces = Faces::All);
  // The lit pass's share of the solid batches: their plain faces, then their patterned ones.
  void litShare(Share share, const GlProgram& plain, const GlProgram& patterned,
                const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                glm::vec3 eye, const SceneLight& light);
  // The solid batches of the whole picture: their depth, then their shading in front.
  void litPass(const glm::mat4& viewProjection, const glm::mat4& lightViewProjection, glm::vec3 eye,
               const SceneLight& light, bool lamps);
  // The solid batches of the fast picture, lit at their vertices.
  void vertexLitPass(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLight& light);
  // Uniforms and textures the lit shader takes, with or without lamps.
  void litUniforms(const GlProgram& lit, const glm::mat4& viewProjection,
                   const glm::mat4& lightViewProjection, glm::vec3 eye, const SceneLight& light);
  void spritePass(const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 right, glm::vec3 up,
                  const SceneLight& light);
  void waitForPreviousFrame();
  // The framebuffer the view is drawn into at `width` x `height`: the window's own at full
  // scale, else one of the scaled size.
  GLuint viewTarget(int width, int height);
  // The frame's lamps and their grid, once a frame; then the lamps' uniforms of a lit shader.
  void uploadLampGrid();
  void lightUniforms(const GlProgram& lit);

  ModelCache models_;
  SceneCollector collector_;
  CollectOptions options_;
  DrawList list_;
  std::unique_ptr<GlProgram> lit_;       // by day: no lamp lights anything
  std::unique_ptr<GlProgram> litLamps_;  // at dusk and night
  std::unique_ptr<GlProgram> plain_;     // the same two for faces without a pattern
  std::unique_ptr<GlProgram> plainLamps_;
  std::unique_ptr<GlProgram> depth_;  // the shadow map, and the camera's depth pass
  std::unique_ptr<GlProgram> sky_;
  std::unique_ptr<GlProgram> sprite_;
  std::unique_ptr<GlProgram> vertexLit_;  // the fast picture, lamps and all
  std::unique_ptr<PatternTextures> patterns_;
  GLuint instances_ = 0;
  GLuint emptyVao_ = 0;
  GLuint spriteVao_ = 0;
  GLuint spriteQuad_ = 0;
  GLuint spriteBuffer_ = 0;
  GLuint shadowMap_ = 0;
  GLuint shadowFbo_ = 0;
  GLuint lampGridTexture_ = 0;
  LampGrid lampGrid_;
  GLsync frameFence_ = nullptr;
  float renderScale_ = 1.0f;
  Graphics graphics_ = Graphics::Full;
  GLuint viewFbo_ = 0;
  GLuint viewColor_ = 0;
  GLuint viewDepth_ = 0;
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  int drawCalls_ = 0;
  std::vector<DrawInstance> uploaded_;
  std::vector<WindowArea> hidden_;
};
