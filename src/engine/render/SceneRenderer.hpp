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
// render the sun's shadow map over the area in view from what can cast into it; draw the
// solid batches in view, the sky where
// they left the far plane, the see-through ones and the particles without depth writes. Each batch
// is one instanced draw call, so the count grows with the kinds of things in view, not their
// number.

#include <filesystem>
#include <memory>

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"
#include "engine/render/GpuModel.hpp"
#include "engine/render/SceneCollector.hpp"
#include "engine/render/SurfacePatterns.hpp"
#include "engine/runtime/World.hpp"

class GlProgram;
struct SceneLight;

class SceneRenderer {
 public:
  // Models are read from `content` as objects name them.
  explicit SceneRenderer(std::filesystem::path content);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void draw(const World& world, int width, int height);

  // Trigger volumes, normally hidden, drawn see-through (a debugging aid).
  void setShowTriggers(bool show) { options_.showTriggers = show; }
  bool showTriggers() const { return options_.showTriggers; }
  // Off: emergency lights shine steadily instead of flashing.
  void setFlashing(bool flashing) { options_.flashing = flashing; }
  // Draw calls of the last frame, the shadow pass included.
  int drawCalls() const { return drawCalls_; }
  // What the last frame drew: the view's batches, the shadow casters, the lamps lit.
  const DrawList& drawList() const { return list_; }
  // Faults met so far (unreadable model files), each once; the caller shows them.
  std::vector<std::string> takeFaults() { return models_.takeFaults(); }

 private:
  void shadowPass(const glm::mat4& lightViewProjection, size_t first);
  void skyPass(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLight& light);
  void batches(const std::vector<DrawBatch>& list);
  void spritePass(const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 right, glm::vec3 up,
                  const SceneLight& light);
  void waitForPreviousFrame();
  void lightUniforms();

  ModelCache models_;
  SceneCollector collector_;
  CollectOptions options_;
  DrawList list_;
  std::unique_ptr<GlProgram> lit_;
  std::unique_ptr<GlProgram> shadow_;
  std::unique_ptr<GlProgram> sky_;
  std::unique_ptr<GlProgram> sprite_;
  std::unique_ptr<PatternTextures> patterns_;
  GLuint instances_ = 0;
  GLuint emptyVao_ = 0;
  GLuint spriteVao_ = 0;
  GLuint spriteQuad_ = 0;
  GLuint spriteBuffer_ = 0;
  GLuint shadowMap_ = 0;
  GLuint shadowFbo_ = 0;
  GLsync frameFence_ = nullptr;
  int drawCalls_ = 0;
  std::vector<DrawInstance> uploaded_;
};
