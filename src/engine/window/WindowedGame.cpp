#include "engine/window/WindowedGame.hpp"

#include <SDL2/SDL.h>

#include <ostream>
#include <stdexcept>
#include <thread>

#include "engine/audio/AudioMixer.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/runner/ScriptedEvents.hpp"
#include "engine/sound/SoundSystem.hpp"
#include "engine/ui/FontAtlas.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "engine/window/AdOverlay.hpp"
#include "engine/window/AudioDevice.hpp"
#include "engine/window/SdlInput.hpp"
#include "engine/window/SdlWindow.hpp"
#include "engine/window/WindowedApp.hpp"

std::unique_ptr<WindowedGame> WindowedGame::open(const WindowOptions& o, const Registry& registry,
                                                 std::ostream& err) {
  std::unique_ptr<WindowedGame> g(new WindowedGame);
  g->options_ = o;
  if (o.run.script) g->script_ = readScenario(*o.run.script, &registry);
  g->mixer_ = std::make_unique<AudioMixer>();
  AudioMixer& mixer = *g->mixer_;
  g->session_ = GameSession::open(o.run, registry, g->script_.faults, err, [&mixer](Log& log) {
    return std::make_unique<WindowedApp>(log, mixer);
  });
  if (!g->session_) return nullptr;
  try {
    g->window_ = std::make_unique<SdlWindow>("Fire Rescue", o.width, o.height);
    g->font_ = std::make_unique<FontAtlas>(FontAtlas::loadDefault());
    g->scene_ = std::make_unique<SceneRenderer>(o.run.content);
    g->scene_->setRenderScale(o.renderScale);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    g->scene_->setGraphics(o.graphics.value_or(
        graphicsFor(renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "")));
    g->ui_ = std::make_unique<UiRenderer>(*g->font_);
  } catch (const std::runtime_error& e) {
    err << e.what() << '\n';
    return nullptr;
  }
  GameSession& s = *g->session_;
  if (o.run.script)
    g->events_ = std::make_unique<ScriptedEvents>(g->script_, s.input(), s.log(), s.physics());
  WindowedGame* self = g.get();
  g->input_ = std::make_unique<SdlInput>(
      s.input(), s.physics(), s.app(), *g->window_, [self](const World&) { return self->layout(); },
      g->events_.get());
  s.world().setInputSource(g->input_.get());
  g->sound_ = std::make_unique<SoundSystem>();
  g->nextFrame_ = std::chrono::steady_clock::now();
  return g;
}

// The sound card stops first; the renderers and the window go before the session, whose world
// they read.
WindowedGame::~WindowedGame() {
  device_.reset();
  if (session_) session_->world().setInputSource(nullptr);
  player_.reset();
  input_.reset();
  ui_.reset();
  scene_.reset();
  window_.reset();
}

std::vector<UiElement> WindowedGame::layout() const {
  int w = 0;
  int h = 0;
  window_->drawableSize(w, h);
  auto fw = static_cast<float>(w);
  auto fh = static_cast<float>(h);
  // A banner along the top takes its strip: the widgets lined up there move below it.
  return UiLayout::build(
      session_->world(), fw, fh,
      [this](std::string_view text, float px) { return font_->width(text, px); },
      bannerTopInset(session_->ads().onScreen(), fw, fh));
}

bool WindowedGame::advance(std::ostream& err) {
  if (session_->app().quitRequested()) return false;
  if (!session_->step(err)) return false;
  SoundSystem::play(sound_->listen(session_->world(), session_->physics()), *mixer_);
  // The card starts after the first frame, whose scripts set the listener's volume: a player
  // who turned the sound off hears nothing, not the first few milliseconds at full volume.
  if (!device_) device_ = std::make_unique<AudioDevice>(*mixer_, session_->log());
  return true;
}

void WindowedGame::play(const WindowPlayer& player) {
  player_ = player(*this, *input_);
  session_->world().setInputSource(player_.get());
}

bool WindowedGame::frame(std::ostream& err, bool capture) {
  if (!advance(err)) return false;
  // 10. Render, after the world's frame; drawing reads the world and changes nothing.
  int w = 0;
  int h = 0;
  window_->drawableSize(w, h);
  scene_->setShowTriggers(input_->showTriggers());
  // Off from the command line, or by the player's setting.
  scene_->setFlashing(options_.flashing && session_->app().flashingLights());
  // The ads a player would see lie over everything; they take no taps from the game's widgets.
  std::vector<UiElement> drawn = layout();
  std::vector<UiElement> ads =
      adOverlay(session_->ads().onScreen(), static_cast<float>(w), static_cast<float>(h),
                [this](std::string_view text, float px) { return font_->width(text, px); });
  drawn.insert(drawn.end(), ads.begin(), ads.end());
  // The view need not shade what an opaque panel will cover.
  std::vector<WindowArea> hidden;
  for (const UiRect& r : UiRenderer::opaqueAreas(drawn))
    hidden.push_back({r.x, r.y, r.w, r.h});
  scene_->setHidden(std::move(hidden));
  scene_->draw(session_->world(), w, h);
  for (const std::string& fault : scene_->takeFaults())
    err << fault << '\n';
  ui_->draw(drawn, w, h);
  if (capture) lastFrame_ = readFramePixels(w, h);
  window_->swap();
  if (options_.paced) {
    nextFrame_ += std::chrono::microseconds(1'000'000 / options_.run.fps);
    auto now = std::chrono::steady_clock::now();
    // After a stall (a slow load), pace from now rather than rush to catch up.
    if (nextFrame_ < now) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
  }
  return !session_->app().quitRequested();
}

int runWindowed(const WindowOptions& o, const Registry& registry, std::ostream& out,
                std::ostream& err, const WindowPlayer& player) {
  std::unique_ptr<WindowedGame> game = WindowedGame::open(o, registry, err);
  if (!game) return 1;
  if (player) game->play(player);
  const bool shot = o.frameLimit && o.screenshot.has_value();
  long frames = 0;
  while (!o.frameLimit || frames < o.run.frames) {
    ++frames;
    bool last = o.frameLimit && frames == o.run.frames;
    bool ran = shot && frames <= o.run.frames - o.run.fps ? game->advance(err)
                                                          : game->frame(err, last && shot);
    if (!ran) {
      if (game->session().world().clock().frameCount() == 1 &&
          game->session().loader().lastLoadFailed())
        return 1;
      break;
    }
  }
  game->session().prefs().commit();
  if (o.screenshot && !game->lastFrame().rgb.empty()) {
    if (!writePng(game->lastFrame(), *o.screenshot)) {
      err << o.screenshot->generic_string() << ": the screenshot cannot be written\n";
      return 1;
    }
    out << "screenshot of frame " << game->session().world().clock().frameCount() << " in "
        << o.screenshot->generic_string() << '\n';
  } else if (o.screenshot) {
    err << o.screenshot->generic_string() << ": no screenshot: the game ended after frame "
        << game->session().world().clock().frameCount() << '\n';
  }
  return 0;
}
