/*
 * Draws one frame of the world with OpenGL, in passes that share one instance buffer and one set
 * of GL states. Each frame picks a camera and light, has the collector fill the draw list, and
 * uploads every instance in the order solid, see-through, casters; the passes then find their
 * copies by counting through the batches in that same order. The shadow map comes first, then
 * hidden areas, solid things, sky, see-through things and sprites. The fast picture skips the
 * shadow map and shades solid things in a single pass. A view drawn below full size goes to its
 * own target and is stretched over the window last.
 */
#include "engine/render/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlProgram.hpp"
#include "engine/render/SceneLight.hpp"
#include "engine/render/SceneShaders.hpp"
#include "engine/render/SceneView.hpp"

namespace {

// The square is 90 m a side, so one texel covers 90 / 1024, about 0.088 m.
constexpr int kShadowSize = 1024;
// Half the side of the square the shadow map covers, centred ahead of the camera.
constexpr float kShadowReach = 45.0f;

void setVec3(const GlProgram& p, const char* name, glm::vec3 v) {
  glUniform3fv(p.uniform(name), 1, glm::value_ptr(v));
}
void setMat4(const GlProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

// The shaders' fog, 1 - exp(-2.5 d²) for d in fog distances, as 1 - 2^(scale · metres²).
float fogScale(float fogDistance) {
  // 0.69314718 is ln 2, which turns the base from e to 2. At a fog distance of 220 m the scale is
  // about -7.45e-5, so a surface 220 m away keeps 2^-3.6, or 8%, of its colour, the same as
  // exp(-2.5).
  return -2.5f / (0.69314718f * fogDistance * fogDistance);
}

// The cell count is compiled into the shader from the constant that also sizes the grid texture,
// so the two cannot drift apart.
std::string lampDefines() {
  return "#define LAMPS\n#define LAMP_GRID_CELLS " + std::to_string(kLampGridCells) + "\n" +
         kSpotLights;
}

// The newline at the end matters: the lamp defines are appended straight after it, and each
// #define needs its own line.
const std::string kPlain = "#define PLAIN\n";

}  // namespace

// Needs a current GL context. The collector keeps a reference to models_, so models_ must be
// declared before collector_ in the class. The lit shader is built in four variants, with and
// without patterns and with and without lamps, so that cheap surfaces do not pay for either.
SceneRenderer::SceneRenderer(std::filesystem::path content)
    : models_(std::move(content)),
      collector_(models_),
      lit_(std::make_unique<GlProgram>(kLitVertex, kLitFragment)),
      litLamps_(std::make_unique<GlProgram>(kLitVertex, kLitFragment, lampDefines())),
      plain_(std::make_unique<GlProgram>(kLitVertex, kLitFragment, kPlain)),
      plainLamps_(std::make_unique<GlProgram>(kLitVertex, kLitFragment, kPlain + lampDefines())),
      depth_(std::make_unique<GlProgram>(kDepthVertex, kDepthFragment)),
      sky_(std::make_unique<GlProgram>(kSkyVertex, kSkyFragment)),
      sprite_(std::make_unique<GlProgram>(kSpriteVertex, kSpriteFragment)),
      vertexLit_(std::make_unique<GlProgram>(kLitVertex, kVertexLitFragment,
                                             std::string("#define VERTEX_LIT\n") + kSpotLights)),
      patterns_(std::make_unique<PatternTextures>()) {
  glGenBuffers(1, &instances_);
  // The sky is drawn without vertex attributes, but a core profile still wants a vertex array
  // bound for any draw.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteQuad_);
  glGenBuffers(1, &spriteBuffer_);
  glBindVertexArray(spriteVao_);
  // Corners in triangle strip order, half a unit either side of the middle, so a sprite's size is
  // its full width.
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, spriteQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  // The vertex array remembers which buffer was bound at this call, so the sprite pass can refill
  // spriteBuffer_ each frame without describing the layout again. Attribute 4 reads the sprite's
  // first four floats and attribute 5 the next four.
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), nullptr);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite),
                        reinterpret_cast<const void*>(sizeof(glm::vec4)));
  for (GLuint a : {4u, 5u}) {
    glEnableVertexAttribArray(a);
    // One step per sprite and not per corner: all four corners read the same position, size and
    // colour.
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the result of comparing a depth with the stored one, and linear filtering may
  // then blend neighbouring results, which softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has depth only; without these two calls some drivers count the missing colour
  // attachment as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenTextures(1, &lampGridTexture_);
  glBindTexture(GL_TEXTURE_2D, lampGridTexture_);
  // Four whole-number bytes a cell. Integer textures cannot be filtered, so the nearest filters
  // below are required for the texture to be readable. The content is undefined until
  // uploadLampGrid fills it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8UI, kLampGridCells, kLampGridCells, 0, GL_RGBA_INTEGER,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The GL context must still be current here. The view target exists only if a frame was drawn
// below full scale.
SceneRenderer::~SceneRenderer() {
  if (frameFence_ != nullptr) glDeleteSync(frameFence_);
  if (viewFbo_ != 0) {
    glDeleteFramebuffers(1, &viewFbo_);
    GLuint buffers[] = {viewColor_, viewDepth_};
    glDeleteRenderbuffers(2, buffers);
  }
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteTextures(1, &lampGridTexture_);
  GLuint buffers[] = {instances_, spriteQuad_, spriteBuffer_};
  glDeleteBuffers(3, buffers);
  GLuint arrays[] = {emptyVao_, spriteVao_};
  glDeleteVertexArrays(2, arrays);
}

// The collector kept the lamps that can light the view, nearest first, at most
// kMaxSpotLights of them; the grid tells each pixel which of them reach it.
void SceneRenderer::uploadLampGrid() {
  // Built from the same list that lightUniforms sends, so both must run on the result of one
  // collect.
  lampGrid_.build(list_.lights(), list_.lampFloor());
  // Unit 2 is the number lightUniforms gives the lampGrid sampler. Unit 0 is made active again at
  // the end, which later texture calls count on.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, lampGridTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kLampGridCells, kLampGridCells, GL_RGBA_INTEGER,
                  GL_UNSIGNED_BYTE, lampGrid_.cells().data());
  glActiveTexture(GL_TEXTURE0);
}

// glUniform acts on the program in use, so litUniforms must have run for the same program just
// before.
void SceneRenderer::lightUniforms(const GlProgram& lit) {
  const std::vector<SpotLight>& lights = list_.lights();
  size_t count = lights.size();
  glUniform1i(lit.uniform("lampCount"), static_cast<GLint>(count));
  // The count is sent even when it is zero, so no lamp of an earlier frame stays lit; the arrays
  // below would have no first element to point at.
  if (count == 0) return;
  std::vector<glm::vec4> at, aim;
  std::vector<glm::vec3> color;
  for (const SpotLight& l : lights) {
    at.emplace_back(l.position, 1.0f / std::max(l.range, 1e-3f));
    // The cone's soft edge, smoothstep(cosOuter, cosInner, cos), as one multiply and add.
    float soft = 1.0f / std::max(l.cosInner - l.cosOuter, 1e-4f);
    // The ramp is (cos - cosOuter) · soft. For a headlight of 22 degrees cosOuter is 0.927 and
    // cosInner 0.974, so soft is about 21.6 and w about 20; a cosine of 0.95 lands about halfway
    // up the edge.
    aim.emplace_back(l.direction * soft, l.cosOuter * soft);
    color.push_back(l.color);
  }
  auto n = static_cast<GLsizei>(count);
  glUniform4fv(lit.uniform("lampAt"), n, glm::value_ptr(at[0]));
  glUniform4fv(lit.uniform("lampAim"), n, glm::value_ptr(aim[0]));
  glUniform3fv(lit.uniform("lampColor"), n, glm::value_ptr(color[0]));
  glUniform1i(lit.uniform("lampGrid"), 2);
  glm::vec2 origin = lampGrid_.origin();
  glUniform3f(lit.uniform("lampGridArea"), origin.x, origin.y, lampGrid_.cellsPerMetre());
}

// The software driver queues every frame's commands until something waits on them; left
// alone its memory grows with each frame. Waiting for the frame before this one keeps about
// one frame in flight. WebGL lets no page wait on the GPU (the browser keeps its own frames
// in flight), so the browser build sets no fence.
void SceneRenderer::waitForPreviousFrame() {
#ifndef __EMSCRIPTEN__
  if (frameFence_ != nullptr) {
    // The flush bit makes sure the fence itself has been sent, or the wait might never end. Each
    // wait lasts up to a second and is repeated on timeout; any other result, a failure included,
    // ends the loop.
    while (glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000) ==
           GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(frameFence_);
  }
  // Set before this frame's first draw, so the next call waits for the commands issued up to here
  // and not for the drawing that follows.
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

// Only gathers copies for the upload. drawBatches counts on finding them in exactly this order.
void SceneRenderer::batches(const std::vector<DrawBatch>& list) {
  for (const DrawBatch& b : list)
    uploaded_.insert(uploaded_.end(), b.instances.begin(), b.instances.end());
}

void SceneRenderer::setRenderScale(float scale) {
  renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f);
}

// Returns 0, the window's own framebuffer, at full scale. Otherwise the target is kept from frame
// to frame and its storage is made again only when the size changes.
GLuint SceneRenderer::viewTarget(int width, int height) {
  if (renderScale_ >= 1.0f) return 0;
  if (viewFbo_ != 0 && width == viewWidth_ && height == viewHeight_) return viewFbo_;
  if (viewFbo_ == 0) {
    glGenFramebuffers(1, &viewFbo_);
    glGenRenderbuffers(1, &viewColor_);
    glGenRenderbuffers(1, &viewDepth_);
  }
  viewWidth_ = width;
  viewHeight_ = height;
  glBindRenderbuffer(GL_RENDERBUFFER, viewColor_);
  // Renderbuffers are enough, since the picture is only copied to the window and never sampled.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, viewDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, viewColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, viewDepth_);
  return viewFbo_;
}

// Draws the chosen share and faces of each batch, and returns the buffer index just past the list.
// Within a batch the copies no lamp reaches come first. With first 20, ten copies and lampFree 7,
// LampFree draws 20 to 26, LampLit 27 to 29, and any other share all ten.
size_t SceneRenderer::drawBatches(std::span<const DrawBatch> list, size_t first, Share share,
                                  Faces faces) {
  for (const DrawBatch& b : list) {
    size_t from = share == Share::LampLit ? b.lampFree : 0;
    size_t to = share == Share::LampFree ? b.lampFree : b.instances.size();
    if (to > from && b.mesh->has(faces)) {
      if (b.twoSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      b.mesh->drawInstances(instances_, first + from, to - from, faces);
      ++drawCalls_;
    }
    // Counted even when nothing was drawn, because the batch still takes up its place in the
    // buffer.
    first += b.instances.size();
  }
  // Culling is left off for the sky and the sprites, which must show whichever way they wind.
  glDisable(GL_CULL_FACE);
  return first;
}

// Draws the solid batches twice, plain faces with one program and patterned faces with the other.
// Both start at 0 because the solid copies head the instance buffer.
void SceneRenderer::litShare(Share share, const GlProgram& plain, const GlProgram& patterned,
                             const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                             glm::vec3 eye, const SceneLight& light) {
  bool lamps = share == Share::LampLit;
  litUniforms(plain, viewProjection, lightViewProjection, eye, light);
  if (lamps) lightUniforms(plain);
  drawBatches(list_.solid(), 0, share, Faces::Plain);
  litUniforms(patterned, viewProjection, lightViewProjection, eye, light);
  if (lamps) lightUniforms(patterned);
  drawBatches(list_.solid(), 0, share, Faces::Patterned);
}

void SceneRenderer::litPass(const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                            glm::vec3 eye, const SceneLight& light, bool lamps) {
  // Depth first: the costly shading then runs once a pixel, on what is in front.
  glUseProgram(depth_->id());
  setMat4(*depth_, "viewProjection", viewProjection);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  drawBatches(list_.solid(), 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The same surfaces come again at the depth already stored, which GL_LESS would reject. This
  // holds only while the depth shader and the lit shaders place vertices identically. Both this
  // and the closed depth mask are left for draw to undo.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);

  glActiveTexture(GL_TEXTURE0);
  // Units 0 and 1 match the sampler numbers set in litUniforms. The textures stay bound afterwards
  // for the see-through batches.
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_->id());
  glActiveTexture(GL_TEXTURE0);
  // What no lamp reaches skips the lamp loop; what one does takes the grid and the lamps.
  litShare(Share::LampFree, *plain_, *lit_, viewProjection, lightViewProjection, eye, light);
  if (lamps) {
    // Without lamps the lamp-lit share is not drawn at all, so every copy must then be counted as
    // lamp-free.
    uploadLampGrid();
    litShare(Share::LampLit, *plainLamps_, *litLamps_, viewProjection, lightViewProjection, eye,
             light);
  }
}

// Shading this cheap costs less than laying the depth down first would save, so each batch is
// shaded as drawn, nearest first, and every copy and face of it in one call.
void SceneRenderer::vertexLitPass(const glm::mat4& viewProjection, glm::vec3 eye,
                                  const SceneLight& light) {
  // The light matrix is a mere filler here, as the fast picture draws no shadow map.
  litUniforms(*vertexLit_, viewProjection, glm::mat4(1.0f), eye, light);
  lightUniforms(*vertexLit_);
  drawBatches(list_.solid(), 0);
}

void SceneRenderer::litUniforms(const GlProgram& lit, const glm::mat4& viewProjection,
                                const glm::mat4& lightViewProjection, glm::vec3 eye,
                                const SceneLight& light) {
  glUseProgram(lit.id());
  setMat4(lit, "viewProjection", viewProjection);
  setMat4(lit, "lightViewProjection", lightViewProjection);
  setVec3(lit, "towardsSun", light.towardsSun);
  setVec3(lit, "sunColor", light.sunColor);
  setVec3(lit, "ambientSky", light.ambientSky);
  setVec3(lit, "ambientGround", light.ambientGround);
  // Fog fades to the horizon's colour, which is also the clear colour, so far things melt into the
  // sky behind them.
  setVec3(lit, "fogColor", light.skyHorizon);
  setVec3(lit, "eye", eye);
  glUniform1f(lit.uniform("fogScale"), fogScale(light.fogDistance));
  glUniform1i(lit.uniform("shadowMap"), 0);
  glUniform1i(lit.uniform("patterns"), 1);
}

// A hidden area's depth is set to the nearest, so nothing of the view passes the depth test
// there. A pixel round it is left alone, and one more of the view's when the view is
// stretched, whose smooth stretch reads its neighbours.
void SceneRenderer::hidePass(int width, int height, int windowWidth, int windowHeight) {
  if (hidden_.empty()) return;
  float sx = static_cast<float>(width) / static_cast<float>(std::max(windowWidth, 1));
  float sy = static_cast<float>(height) / static_cast<float>(std::max(windowHeight, 1));
  int margin = renderScale_ < 1.0f ? 2 : 1;
  glEnable(GL_SCISSOR_TEST);
  // Must come after the frame's full clear, which would wipe it, and before any depth is drawn.
  glClearDepthf(0.0f);
  for (const WindowArea& a : hidden_) {
    // Edges round inwards, so a partly covered pixel is still drawn. At full scale an area with x
    // 100.5 and width 200 gives left 101 + 1 = 102 and right 300 - 1 = 299.
    int left = static_cast<int>(std::ceil(a.x * sx)) + margin;
    int right = static_cast<int>(std::floor((a.x + a.w) * sx)) - margin;
    int top = static_cast<int>(std::ceil(a.y * sy)) + margin;
    int bottom = static_cast<int>(std::floor((a.y + a.h) * sy)) - margin;
    // An area thinner than its margins hides nothing; a negative scissor size would be a GL error.
    if (right <= left || bottom <= top) continue;
    // Areas are measured from the top of the window, GL from the bottom, hence height - bottom.
    glScissor(left, height - bottom, right - left, bottom - top);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // Put back, or the next full clear would set the nearest depth everywhere and hide the whole
  // view.
  glClearDepthf(1.0f);
  glDisable(GL_SCISSOR_TEST);
}

// `first` is where the casters begin in the shared buffer. The target is bound again at the end,
// but the viewport stays at the shadow map's size, so the caller must set it.
void SceneRenderer::shadowPass(const glm::mat4& lightViewProjection, size_t first, GLuint target) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Depths pushed away from the sun keep lit faces from shadowing themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_->id());
  setMat4(*depth_, "viewProjection", lightViewProjection);
  drawBatches(list_.casters(), first);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void SceneRenderer::skyPass(const glm::mat4& viewProjection, glm::vec3 eye,
                            const SceneLight& light) {
  // Cleared pixels hold depth 1, and GL_LEQUAL lets a sky at that same depth pass there. Depth is
  // not written, so the sky hides nothing drawn later.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(sky_->id());
  setMat4(*sky_, "inverseViewProjection", glm::inverse(viewProjection));
  setVec3(*sky_, "eye", eye);
  setVec3(*sky_, "zenith", light.skyZenith);
  setVec3(*sky_, "horizon", light.skyHorizon);
  setVec3(*sky_, "towardsSun", light.towardsSun);
  setVec3(*sky_, "sunColor", light.sunColor);
  glBindVertexArray(emptyVao_);
  // Three corners with no vertex data: the shader has to make the one triangle from the vertex
  // number.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void SceneRenderer::spritePass(const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 right,
                               glm::vec3 up, const SceneLight& light) {
  const std::vector<ParticleSprite>& sprites = list_.sprites();
  if (sprites.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  // Fresh storage each frame, so the driver need not wait for a draw still reading the old
  // sprites.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(ParticleSprite)),
               sprites.data(), GL_STREAM_DRAW);
  glUseProgram(sprite_->id());
  setMat4(*sprite_, "viewProjection", viewProjection);
  setVec3(*sprite_, "cameraRight", right);
  setVec3(*sprite_, "cameraUp", up);
  setVec3(*sprite_, "eye", eye);
  setVec3(*sprite_, "fogColor", light.skyHorizon);
  glUniform1f(sprite_->uniform("fogScale"), fogScale(light.fogDistance));
  glBindVertexArray(spriteVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites.size()));
  ++drawCalls_;
}

void SceneRenderer::draw(const World& world, int windowWidth, int windowHeight) {
  waitForPreviousFrame();
  // A window of 1280 by 720 at scale 0.75 is drawn at 960 by 540. At least one pixel is kept each
  // way, so a window of no size still gives a valid target and aspect.
  int width = std::max(1, static_cast<int>(std::lround(windowWidth * renderScale_)));
  int height = std::max(1, static_cast<int>(std::lround(windowHeight * renderScale_)));
  GLuint target = viewTarget(width, height);
  drawCalls_ = 0;
  std::vector<SceneObject> objects = world.objects();
  SceneView view = chooseView(world, objects);
  SceneLight light = sceneLight(world, objects);
  options_.glow = light.glow;
  options_.lampsLit = light.lampsLit;

  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  float fov = glm::radians(view.fieldOfView);
  glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, view.near, view.far);
  glm::mat4 viewMatrix = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
  glm::mat4 viewProjection = projection * viewMatrix;

  // The sun's square follows the ground ahead of the camera, snapped to whole texels so
  // shadow edges hold still while it moves.
  glm::vec3 focus = view.eye + glm::normalize(glm::vec3(view.forward.x, 0.0f, view.forward.z) +
                                              glm::vec3(0.0f, 0.0f, 1e-4f)) *
                                   (kShadowReach * 0.6f);
  // The focus is 27 m ahead of the eye, 0.6 of the reach, and level with it. The small z added
  // before normalising gives a direction even when the camera looks straight down.
  float texel = 2.0f * kShadowReach / kShadowSize;
  focus = glm::floor(focus / texel) * texel;
  // An up vector along the line of sight would leave the view matrix undefined, so a sun almost
  // overhead takes z as up.
  glm::vec3 lightUp =
      std::abs(light.towardsSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The sun's camera stands 150 m from the focus, and its depth range of 1 to 400 m reaches 149 m
  // towards the sun and 250 m beyond the focus.
  glm::mat4 lightView = glm::lookAtLH(focus + light.towardsSun * 150.0f, focus, lightUp);
  glm::mat4 lightProjection =
      glm::orthoLH_NO(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 400.0f);
  glm::mat4 lightViewProjection = lightProjection * lightView;

  // The view ends where the fog is full, or at the camera's far plane if that comes first.
  float reach = std::min(view.far, light.fogDistance * kFogFull);
  // This shorter far plane serves only to choose what is collected; drawing keeps the camera's
  // own. Twice the near distance is the least, so the volume never turns inside out under very
  // thick fog.
  options_.view = ViewVolume::of(
      glm::perspectiveLH_NO(fov, aspect, view.near, std::max(reach, view.near * 2)) * viewMatrix);
  options_.view.eye = view.eye;
  options_.view.reach = reach;
  // The fast picture draws no shadow map, so it keeps nothing to cast into one.
  if (graphics_ == Graphics::Full)
    options_.shadow = ViewVolume::of(lightViewProjection);
  else
    options_.shadow.reset();
  collector_.collect(world, objects, options_, list_);

  // Every instance of the frame in one buffer, batch after batch.
  uploaded_.clear();
  batches(list_.solid());
  batches(list_.seeThrough());
  // With 40 solid copies and 5 see-through ones the casters start at 45. Adding or moving a list
  // in the upload moves this offset and the one counted for the see-through batches.
  size_t firstCaster = uploaded_.size();
  batches(list_.casters());
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded_.size() * sizeof(DrawInstance)),
               uploaded_.data(), GL_STREAM_DRAW);

  // The states are set rather than assumed, and before the first pass: glClear obeys the depth
  // mask, so a closed mask would leave old depths in the shadow map and the view.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // The frame is left-handed, so faces turned to the viewer wind clockwise on the screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  if (graphics_ == Graphics::Full)
    shadowPass(lightViewProjection, firstCaster, target);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, target);
  // Needed even at an unchanged size, because the shadow pass leaves its own viewport behind.
  glViewport(0, 0, width, height);
  glClearColor(light.skyHorizon.r, light.skyHorizon.g, light.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  hidePass(width, height, windowWidth, windowHeight);
  bool lamps = !list_.lights().empty();
  if (graphics_ == Graphics::Full)
    litPass(viewProjection, lightViewProjection, view.eye, light, lamps);
  else
    vertexLitPass(viewProjection, view.eye, light);
  // See-through copies follow the solid ones in the buffer, so the solid count is their first
  // index.
  size_t first = 0;
  for (const DrawBatch& b : list_.solid())
    first += b.instances.size();
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // After the solid things, so only uncovered pixels are shaded, and before the see-through ones,
  // which must blend over it.
  skyPass(viewProjection, view.eye, light);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through things and sprites are still tested against solid depth but write none, so they do
  // not cut holes in one another.
  glDepthMask(GL_FALSE);
  // Blended in the list's order: a batch at a time, with the shader its copies need, every face
  // in the mesh's order.
  for (const DrawBatch& b : list_.seeThrough()) {
    // No uniforms are set here: each program still holds the values the solid pass gave it this
    // frame. One copy within a lamp's reach is enough to send the whole batch to the lamp shader.
    if (graphics_ == Graphics::Fast)
      glUseProgram(vertexLit_->id());
    else
      glUseProgram(lamps && b.lampFree < b.instances.size() ? litLamps_->id() : lit_->id());
    first = drawBatches({&b, 1}, first);
  }
  // The transpose of a rotation is its inverse, so the columns are the camera's right, up and
  // forward in world space; sprites are spread along the first two.
  glm::mat3 camera = glm::transpose(glm::mat3(viewMatrix));
  spritePass(viewProjection, view.eye, camera[0], camera[1], light);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Unit 0 is the active one at this point, as every pass that switches units goes back to it.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  if (target != 0) {
    // Stretched over the window, smoothly, for the widgets to go over.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied: GL allows a linear stretch for colour but not for depth.
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // Leaves the window bound at full size, as it already is when no separate target was used.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
  }
}
