#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/render/SceneCollector.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/window/WindowedGame.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kShipped = fs::path(FT_TEST_DATA_DIR) / ".." / "content";
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A content folder of one scene in a temporary directory, with one shipped model.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  RenderTest() {
    registerGameScripts(registry_);
    dir_ = fs::temp_directory_path() / ("render_test_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "models");
    for (const char* model : {"pumper.glb", "parking_bay.glb"})
      fs::copy_file(kShipped / "models" / model, dir_ / "models" / model,
                    fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "scenes.json") << R"({"scenes": [{"name": "Look", "file": "look.json"}]})";
  }
  ~RenderTest() override {
    game_.reset();
    fs::remove_all(dir_);
  }

  // The temporary content folder in a small window, played unpaced.
  WindowOptions options() const {
    WindowOptions o;
    o.run.content = dir_;
    o.width = kWidth;
    o.height = kHeight;
    o.paced = false;
    return o;
  }

  // A camera 12 m behind the origin looking along +z, or `camera`, and `objects`.
  void open(const std::string& objects,
            const std::string& camera = R"({"name": "Camera", "position": [0, 2, -12],
             "components": {"Camera": {"fieldOfView": 60}}})") {
    std::ofstream(dir_ / "look.json") << R"({"objects": [)" << camera << objects << "]}";
    game_ = WindowedGame::open(options(), registry_, err_);
    ASSERT_NE(game_, nullptr) << err_.str();
  }
  const FramePixels& shot() {
    EXPECT_TRUE(game_->frame(err_, true)) << err_.str();
    return game_->lastFrame();
  }
  // Pixels where one channel clearly leads the other two.
  enum class Lead { Red, Green };
  static int count(const FramePixels& p, Lead lead) {
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
      if (lead == Lead::Red ? (r > 90 && r > 2 * g && r > 2 * b)
                            : (g > 90 && g > r + 40 && g > b + 40))
        ++n;
    }
    return n;
  }
  // Pixels that differ between two frames of one view.
  static int changed(const FramePixels& a, const FramePixels& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
      if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
    return n;
  }
  static void pressF3() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F3;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    e.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  Registry registry_;
  std::ostringstream err_;
  fs::path dir_;
  std::unique_ptr<WindowedGame> game_;
};

// The truck on a green stand-in box: the model replaces the box when its file reads, and the
// box is drawn, with one message naming the file, when it does not.
TEST_F(RenderTest, AModelIsDrawnInItsOwnColoursInPlaceOfTheMesh) {
  struct Case {
    std::string file;
    bool drawn;
  };
  for (const Case& c : {Case{"models/pumper.glb", true}, Case{"models/missing.glb", false}}) {
    SCOPED_TRACE(c.file);
    err_.str("");
    open(R"(, {"name": "Truck", "rotation": [0, 90, 0], "components": {
             "Mesh": {"size": [2, 2, 6], "color": [0.1, 0.9, 0.1]},
             "Model": {"file": ")" +
         c.file + R"("}}})");
    const FramePixels& p = shot();
    if (c.drawn) {
      EXPECT_GT(count(p, Lead::Red), 800);
      EXPECT_EQ(count(p, Lead::Green), 0);
      EXPECT_EQ(err_.str(), "");
    } else {
      EXPECT_EQ(count(p, Lead::Red), 0);
      EXPECT_GT(count(p, Lead::Green), 2000);
      EXPECT_NE(err_.str().find("missing.glb"), std::string::npos) << err_.str();
      EXPECT_EQ(shot().rgb.size(), p.rgb.size());
      EXPECT_EQ(err_.str().find("missing.glb", err_.str().find("missing.glb") + 1),
                std::string::npos)
          << "the fault is told once: " << err_.str();
    }
    game_.reset();
  }
}

TEST_F(RenderTest, TriggerVolumesAreHiddenUntilF3ShowsThemAndF3HidesThemAgain) {
  open(R"(, {"name": "Zone", "position": [0, 1, 0],
           "components": {"BoxCollider": {"size": [6, 2, 6], "isTrigger": true}}},
          {"name": "Wall", "position": [8, 1, 0],
           "components": {"BoxCollider": {"size": [1, 2, 1]}}})");
  FramePixels hidden = shot();
  // The solid collider beside it is drawn either way; the trigger tints what lies behind it.
  pressF3();
  FramePixels shown = shot();
  EXPECT_GT(changed(hidden, shown), 2000);
  EXPECT_TRUE(game_->sceneRenderer().showTriggers());
  pressF3();
  EXPECT_EQ(changed(hidden, shot()), 0);
  EXPECT_FALSE(game_->sceneRenderer().showTriggers());
}

// The water jet of an emitter, in its default look, and flames of a fire look on a box
// whose box they replace; an emitter switched off shows nothing.
TEST_F(RenderTest, ParticlesShowTheWaterJetAndTheFlames) {
  for (bool emitting : {true, false}) {
    SCOPED_TRACE(emitting);
    open(std::string(R"(, {"name": "Nozzle", "position": [-3, 2, 0], "rotation": [0, 90, 0],
           "components": {"ParticleEmitter": {"rate": 60, "speed": 5, "lifetime": 1,
                                              "emitting": )") +
         (emitting ? "true" : "false") + R"(}}},
          {"name": "Fire", "position": [3, 1, 0], "components": {
           "Mesh": {"size": [2, 2, 2], "color": [0.1, 0.9, 0.1]},
           "ParticleLook": {"look": "fire", "size": 0.8, "rate": 40, "lifetime": 1}}})");
    for (int i = 0; i < 60; ++i)
      ASSERT_TRUE(game_->frame(err_)) << err_.str();
    const FramePixels& p = shot();
    int water = 0;
    int flames = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
      // Brighter and greener than any sky.
      if (b > 235 && g > 170 && r > 100 && r < 190) ++water;
      if (r > 200 && g > 60 && g < 200 && b < 90) ++flames;
    }
    if (emitting) {
      EXPECT_GT(water, 100);
    } else {
      EXPECT_EQ(water, 0);
    }
    EXPECT_GT(flames, 100);
    EXPECT_EQ(count(p, Lead::Green), 0) << "the flames replace the fire's box";
    game_.reset();
  }
}

// A model path that could leave the content folder, or names no model file, refuses the
// scene with the property named; the file is never opened.
TEST_F(RenderTest, AModelFileOutsideTheContentFolderRefusesTheScene) {
  for (const char* file : {"../models/pumper.glb", "/tmp/pumper.glb", "models/../../x.glb",
                           "models/pumper.png", "", "C:/models/pumper.glb", "models//pumper.glb"}) {
    SCOPED_TRACE(file);
    err_.str("");
    std::ofstream(dir_ / "look.json")
        << R"({"objects": [{"name": "Truck", "components": {"Model": {"file": ")" << file
        << R"("}}}]})";
    game_ = WindowedGame::open(options(), registry_, err_);
    // The first scene is read by the first frame, or already by the opening.
    if (game_) {
      EXPECT_FALSE(game_->frame(err_));
    }
    EXPECT_NE(err_.str().find("'file' must name a .glb file inside the content folder"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("look.json"), std::string::npos) << err_.str();
    game_.reset();
  }
}

// A bay's painted corners seen from above, with a vehicle whose box covers all four corner
// volumes, or stands clear of them.
TEST_F(RenderTest, ABaysCornersLightWhileAVehicleHoldsTheirVolumes) {
  const std::string corners = R"(
    {"name": "C1", "position": [-1.2, 1, 2], "components": {"BoxCollider": {"size": [1.6, 2, 1.6], "isTrigger": true}}},
    {"name": "C2", "position": [1.2, 1, 2], "components": {"BoxCollider": {"size": [1.6, 2, 1.6], "isTrigger": true}}},
    {"name": "C3", "position": [-1.2, 1, -2], "components": {"BoxCollider": {"size": [1.6, 2, 1.6], "isTrigger": true}}},
    {"name": "C4", "position": [1.2, 1, -2], "components": {"BoxCollider": {"size": [1.6, 2, 1.6], "isTrigger": true}}},
    {"name": "Paint", "components": {"Model": {"file": "models/parking_bay.glb", "scale": [1.2, 1, 0.6]}}})";
  struct Case {
    float x;
    bool lit;
  };
  for (const Case& c : {Case{0.0f, true}, Case{9.0f, false}}) {
    SCOPED_TRACE(c.x);
    // On the ground, the vehicle stays where it is put.
    open(
        R"(,
             {"name": "Ground", "position": [0, -0.5, 0], "components": {
              "BoxCollider": {"size": [40, 1, 40]}, "Body": {"type": "static"}}},
             {"name": "Bay", "children": [)" +
            corners + R"(]},
             {"name": "Van", "position": [)" +
            std::to_string(c.x) + R"(, 0.6, 0], "components": {
              "BoxCollider": {"size": [2, 1, 4.5]},
              "Vehicle": {}, "Mesh": {"size": [0.5, 0.5, 0.5], "color": [0.2, 0.2, 0.2]}},
              "children": [
              {"name": "W1", "position": [-1, -0.3, 1.6], "components": {"Wheel": {"radius": 0.3}}},
              {"name": "W2", "position": [1, -0.3, 1.6], "components": {"Wheel": {"radius": 0.3}}},
              {"name": "W3", "position": [-1, -0.3, -1.6], "components": {"Wheel": {"radius": 0.3}}},
              {"name": "W4", "position": [1, -0.3, -1.6], "components": {"Wheel": {"radius": 0.3}}}]})",
        R"({"name": "Top", "position": [0, 8, 0], "rotation": [90, 0, 0], "components": {"Camera": {"fieldOfView": 60}}})");
    const FramePixels& p = shot();
    int green = count(p, Lead::Green);
    if (c.lit) {
      EXPECT_GT(green, 50);
    } else {
      EXPECT_EQ(green, 0);
    }
    game_.reset();
  }
}

TEST(LightBar, FlashesAtMostThreeTimesASecondAndShinesSteadilyWhenFlashingIsOff) {
  // Sampled at 240 Hz over 4 s: each half lights up at most 12 times.
  for (bool flashing : {true, false}) {
    SCOPED_TRACE(flashing);
    int rises = 0;
    float last = lightBarFlash(0.0, flashing).x;
    for (int i = 1; i <= 960; ++i) {
      glm::vec2 f = lightBarFlash(i / 240.0, flashing);
      if (f.x > 0.5f && last <= 0.5f) ++rises;
      last = f.x;
      if (!flashing) {
        EXPECT_EQ(f, glm::vec2(1.0f, 1.0f));
      }
      // The halves never go dark together.
      EXPECT_GT(std::max(f.x, f.y), 0.5f);
    }
    EXPECT_LE(rises, 12);
    if (flashing) {
      EXPECT_GE(rises, 4);
    }
  }
}

// Repeated models and shapes are instanced: the busiest shipped levels stay far under the
// budget of the software renderer.
TEST(RenderBudget, AShippedLevelDrawsInFewerThanAHundredCalls) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Registry registry;
  registerGameScripts(registry);
  for (const char* level : {"Level01", "Level12"}) {
    SCOPED_TRACE(level);
    std::ostringstream err;
    WindowOptions o;
    o.run.content = kShipped;
    o.run.scene = level;
    o.width = kWidth;
    o.height = kHeight;
    o.paced = false;
    auto game = WindowedGame::open(o, registry, err);
    ASSERT_NE(game, nullptr) << err.str();
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(game->frame(err)) << err.str();
    EXPECT_GT(game->sceneRenderer().drawCalls(), 10);
    EXPECT_LT(game->sceneRenderer().drawCalls(), 100);
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
