#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

#include "TestLamps.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/render/LampGrid.hpp"
#include "engine/render/Particles.hpp"
#include "engine/render/SceneCollector.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SceneShaders.hpp"
#include "engine/render/UnitShapes.hpp"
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
    for (const char* model : {"pumper.glb", "parking_bay.glb", "street_light.glb", "ladder.glb"})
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
    o.graphics = graphics_;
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
  // Pixels clearly brighter in `lit` than in `dark`, as light falling on them would make them.
  static int brighter(const FramePixels& lit, const FramePixels& dark) {
    int n = 0;
    for (size_t i = 0; i + 2 < lit.rgb.size() && i + 2 < dark.rgb.size(); i += 3)
      if (lit.rgb[i] + lit.rgb[i + 1] + lit.rgb[i + 2] >
          dark.rgb[i] + dark.rgb[i + 1] + dark.rgb[i + 2] + 45)
        ++n;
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
  Graphics graphics_ = Graphics::Full;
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

// A fire whose look takes its size from a gauge: as the gauge drains the flames thin and
// shrink, and at 0 they and their smoke are gone. The gauge is hidden, as the HUD's is until
// the firefighter reaches the fire, and is read all the same.
TEST_F(RenderTest, AFireShrinksWithItsGaugeAndIsOutAtZero) {
  int last = -1;
  for (const char* fill : {"1", "0.4", "0"}) {
    SCOPED_TRACE(fill);
    open(std::string(R"(, {"name": "Gauge", "active": false,
                          "components": {"Image": {"fillAmount": )") +
         fill + R"(}}},
          {"name": "Fire", "position": [0, 1, 0], "components": {
           "Mesh": {"size": [3, 2, 2]},
           "ParticleLook": {"look": "fire", "size": 0.8, "rate": 60, "lifetime": 1,
                            "sizeFrom": "Gauge"}}})");
    for (int i = 0; i < 60; ++i)
      ASSERT_TRUE(game_->frame(err_)) << err_.str();
    const FramePixels& p = shot();
    int flames = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
      if (r > 200 && g > 60 && g < 200 && b < 90) ++flames;
    }
    if (std::string(fill) == "0") {
      EXPECT_EQ(flames, 0);
    } else {
      EXPECT_GT(flames, 50);
      if (last >= 0) {
        EXPECT_LT(flames, last * 3 / 4) << "a weaker fire draws less flame";
      }
    }
    last = flames;
    game_.reset();
  }
}

TEST_F(RenderTest, AFireSizedFromAnObjectWithoutAnImageRefusesTheScene) {
  std::ofstream(dir_ / "look.json") << R"({"objects": [{"name": "Post"},
      {"name": "Fire", "components": {"ParticleLook": {"look": "fire", "sizeFrom": "Post"}}}]})";
  game_ = WindowedGame::open(options(), registry_, err_);
  if (game_) {
    EXPECT_FALSE(game_->frame(err_));
  }
  EXPECT_NE(err_.str().find("/components/ParticleLook/sizeFrom"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("'Post' has no Image"), std::string::npos) << err_.str();
}

// Seen from above: after dark a street lamp lights a pool of the ground under it, and a
// truck's headlights the ground ahead of it; by day neither casts light of its own.
TEST_F(RenderTest, AfterDarkLampsLightTheGroundAndByDayTheyDoNot) {
  const std::string top =
      R"({"name": "Top", "position": [0, 16, 6], "rotation": [90, 0, 0],
          "components": {"Camera": {"fieldOfView": 60}}})";
  auto frame = [&](const std::string& time, const std::string& things) {
    open(R"(, {"name": "Air", "components": {"Environment": {"time": ")" + time + R"("}}},
           {"name": "Ground", "position": [0, -0.5, 0], "components": {
            "Mesh": {"size": [80, 1, 80], "color": [0.5, 0.5, 0.5]}}})" +
             things,
         top);
    FramePixels p = shot();
    game_.reset();
    return p;
  };
  const std::string lamp =
      R"(, {"name": "Lamp", "position": [0, 0, 4.5], "components": {
            "Model": {"file": "models/street_light.glb"}}})";
  auto truck = [](int yaw) {
    return R"(, {"name": "Truck", "position": [0, 0, -10], "rotation": [0, )" +
           std::to_string(yaw) + R"(, 0], "components": {"Model": {"file": "models/pumper.glb"}}})";
  };
  struct Case {
    const char* time;
    bool lit;
  };
  for (Case c : {Case{"night", true}, Case{"dusk", true}, Case{"day", false}}) {
    SCOPED_TRACE(c.time);
    int pool = brighter(frame(c.time, lamp), frame(c.time, ""));
    // The truck just out of view with its lamps towards it, or turned away.
    int beam = brighter(frame(c.time, truck(0)), frame(c.time, truck(180)));
    if (c.lit) {
      EXPECT_GT(pool, 5000);
      EXPECT_GT(beam, 5000);
    } else {
      EXPECT_LT(pool, 50);
      EXPECT_LT(beam, 50);
    }
  }
}

// The fast picture, seen from above: a street lamp at night still lights a pool of the road
// under it, whose surface is cut fine enough for light summed at its corners; a tall post in a
// low sun darkens a long strip of the ground in the whole picture and none in the fast one.
TEST_F(RenderTest, TheFastPictureLightsTheRoadAtItsCornersAndCastsNoShadows) {
  fs::copy_file(kShipped / "models" / "road_straight.glb", dir_ / "models" / "road_straight.glb",
                fs::copy_options::overwrite_existing);
  const std::string top =
      R"({"name": "Top", "position": [0, 16, 6], "rotation": [90, 0, 0],
          "components": {"Camera": {"fieldOfView": 60}}})";
  const std::string ground =
      R"(, {"name": "Ground", "position": [0, -0.5, 0], "components": {
            "Mesh": {"size": [80, 1, 80], "color": [0.5, 0.5, 0.5]}}})";
  auto frame = [&](Graphics graphics, const std::string& things) {
    graphics_ = graphics;
    open(ground + things, top);
    FramePixels p = shot();
    // Without a shadow map the fast picture keeps nothing to cast into one.
    if (graphics == Graphics::Fast) {
      EXPECT_TRUE(game_->sceneRenderer().drawList().casters().empty());
    }
    game_.reset();
    return p;
  };
  const std::string night =
      R"(, {"name": "Air", "components": {"Environment": {"time": "night"}}},
           {"name": "Road", "position": [0, 0.01, 6], "components": {
            "Model": {"file": "models/road_straight.glb"}}})";
  const std::string lamp =
      R"(, {"name": "Lamp", "position": [6.5, 0, 4.5], "rotation": [0, -90, 0], "components": {
            "Model": {"file": "models/street_light.glb"}}})";
  EXPECT_GT(brighter(frame(Graphics::Fast, night + lamp), frame(Graphics::Fast, night)), 2000);

  const std::string sun =
      R"(, {"name": "Sun", "rotation": [30, 0, 0], "components": {"Light": {"intensity": 1}}})";
  const std::string post =
      R"(, {"name": "Post", "position": [0, 3, 0], "components": {
            "Mesh": {"size": [2, 6, 2], "color": [0.5, 0.5, 0.5]}}})";
  int fullShadow = brighter(frame(Graphics::Full, sun), frame(Graphics::Full, sun + post));
  int fastShadow = brighter(frame(Graphics::Fast, sun), frame(Graphics::Fast, sun + post));
  EXPECT_GT(fullShadow, fastShadow + 1000) << fullShadow << " against " << fastShadow;
}

// A driver that draws on the CPU gets the fast picture; a graphics chip, or a driver that says
// nothing of itself, the whole one.
TEST(GraphicsFor, TheFastPictureOnlyOnARasterizerThatRunsOnTheCpu) {
  struct Case {
    const char* renderer;
    Graphics expected;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", Graphics::Fast},
               {"softpipe", Graphics::Fast},
               {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)",
                Graphics::Fast},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Graphics::Full},
               {"Adreno (TM) 640", Graphics::Full},
               {"", Graphics::Full}};
  for (const Case& c : cases)
    EXPECT_EQ(graphicsFor(c.renderer), c.expected) << c.renderer;
}

// Seen from the side: the loose ladder's two parts on two objects, the ladder on its hinge
// under the turntable. Turned about x it rises over the turntable; left flat it lies low.
TEST_F(RenderTest, ANodeOfAModelIsDrawnOnItsOwnObjectAndTurnsWithIt) {
  auto high = [&](int pitch, const std::string& node) {
    open(R"(, {"name": "Base", "components": {"Model": {"file": "models/ladder.glb",
                                                       "node": "turntable"}},
              "children": [{"name": "Section", "position": [0, 1.3, -0.45],
                            "rotation": [)" +
             std::to_string(pitch) + R"(, 0, 0], "components": {
                 "Model": {"file": "models/ladder.glb", "node": ")" +
             node + R"("}}}]})",
         R"({"name": "Side", "position": [-16, 3, 4], "rotation": [0, 90, 0],
             "components": {"Camera": {"fieldOfView": 60}}})");
    const FramePixels& p = shot();
    // Pixels of the upper third that are not sky: the sky is bluer than anything drawn.
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size() / 3; i += 3)
      if (p.rgb[i + 2] < p.rgb[i] + 40) ++n;
    game_.reset();
    return n;
  };
  EXPECT_LT(high(0, "ladder_section"), 10);
  EXPECT_GT(high(-60, "ladder_section"), 100);
  err_.str("");
  EXPECT_LT(high(-60, "no_such_part"), 10);
  EXPECT_NE(err_.str().find("render: models/ladder.glb: the model has no node 'no_such_part'"),
            std::string::npos)
      << err_.str();
}

// A model path that could leave the content folder, or names no model file, refuses the
// scene with the property named; the file is never opened.
// The road seen from above: its asphalt shows grit from texel to texel; with a pattern name the
// game does not make, the same faces are told once and drawn smooth in their plain colour.
TEST_F(RenderTest, AsphaltShowsItsGritAndAnUnknownPatternIsToldAndDrawnPlain) {
  std::ifstream in(kShipped / "models" / "road_straight.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string known = R"("pattern":"asphalt")";
  std::size_t at = bytes.find(known);
  ASSERT_NE(at, std::string::npos);
  std::string unknown = bytes;
  unknown.replace(at, known.size(), R"("pattern":"asphalx")");  // same length: chunks still fit
  // The mean step between neighbouring pixels across the middle of the frame, on the road.
  auto roughness = [](const FramePixels& p) {
    double sum = 0.0;
    int n = 0;
    for (int y = p.height / 3; y < p.height * 2 / 3; ++y)
      for (int x = p.width / 3; x < p.width * 2 / 3; ++x) {
        std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 3;
        sum += std::abs(p.rgb[i] - p.rgb[i + 3]) + std::abs(p.rgb[i + 1] - p.rgb[i + 4]);
        ++n;
      }
    return sum / n;
  };
  double rough[2];
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "asphalt" : "asphalx");
    std::ofstream(dir_ / "models" / "road.glb", std::ios::binary) << (c == 0 ? bytes : unknown);
    err_.str("");
    open(R"(, {"name": "Road", "components": {"Model": {"file": "models/road.glb"}}})",
         R"({"name": "Camera", "position": [1.6, 3, -0.5], "rotation": [80, 0, 0],
             "components": {"Camera": {"fieldOfView": 40}}})");
    rough[c] = roughness(shot());
    shot();
    std::string told = err_.str();
    if (c == 0) {
      EXPECT_EQ(told, "");
    } else {
      const std::string fault =
          "render: models/road.glb: material 'asphalt' asks for pattern 'asphalx'";
      EXPECT_NE(told.find(fault), std::string::npos) << told;
      EXPECT_EQ(told.find(fault, told.find(fault) + 1), std::string::npos) << "told once";
    }
    game_.reset();
  }
  EXPECT_GT(rough[0], 3.0 * rough[1] + 0.5) << rough[0] << " against " << rough[1];
}

// The lit pass draws a mesh's plain faces with a shader that skips the pattern lookup, then its
// patterned ones: every face lands in exactly one of the two shares, each share in the mesh's
// own order.
TEST_F(RenderTest, AMeshKeepsItsPlainFacesFirstInTheirOrder) {
  open("");
  auto corner = [](float x, float layer) {
    DrawVertex v;
    v.position = glm::vec3(x, 0.0f, 0.0f);
    v.pattern = glm::vec3(0.0f, 0.0f, layer);
    return v;
  };
  // Faces 0 and 2 patterned, 1 and 3 plain; face k uses vertices 3k to 3k + 2.
  std::vector<DrawVertex> vertices;
  for (float layer : {0.0f, -1.0f, 2.0f, -1.0f})
    for (int i = 0; i < 3; ++i)
      vertices.push_back(corner(static_cast<float>(vertices.size()), layer));
  std::vector<std::uint32_t> indices(vertices.size());
  for (std::uint32_t i = 0; i < indices.size(); ++i)
    indices[i] = i;
  DrawMesh mesh(vertices, indices);
  EXPECT_EQ(mesh.indexCount, 12);
  EXPECT_EQ(mesh.plainCount, 6);
  EXPECT_TRUE(mesh.has(Faces::Plain));
  EXPECT_TRUE(mesh.has(Faces::Patterned));
  std::vector<std::uint32_t> stored(indices.size());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                     static_cast<GLsizeiptr>(stored.size() * sizeof(std::uint32_t)), stored.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EXPECT_EQ(stored, (std::vector<std::uint32_t>{3, 4, 5, 9, 10, 11, 0, 1, 2, 6, 7, 8}));

  DrawMesh plain(std::vector<DrawVertex>(vertices.begin() + 3, vertices.begin() + 6), {0, 1, 2});
  EXPECT_TRUE(plain.has(Faces::Plain));
  EXPECT_FALSE(plain.has(Faces::Patterned)) << "a plain mesh costs the patterned share no call";
}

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

// A weaker fire draws fewer, smaller flames over a smaller patch, and at 0 nothing at all.
TEST(FireStrength, AWeakerFireIsFewerSmallerFlamesOverLessGround) {
  ParticleLookData look;
  look.look = ParticleStyle::Fire;
  look.rate = 80.0f;
  look.lifetime = 1.5f;
  EmitterPose pose;
  pose.extent = glm::vec3(4.0f, 2.0f, 4.0f);
  pose.salt = 7;
  struct Drawn {
    size_t count = 0;
    float widest = 0.0f;   // metres from the middle, across
    float largest = 0.0f;  // metres, one particle
  };
  auto draw = [&](float strength) {
    pose.strength = strength;
    std::vector<ParticleSprite> sprites;
    emitLook(look, pose, 10.0, sprites);
    Drawn d;
    d.count = sprites.size();
    for (const ParticleSprite& s : sprites) {
      d.widest = std::max(d.widest, glm::length(glm::vec2(s.positionSize.x, s.positionSize.z)));
      d.largest = std::max(d.largest, s.positionSize.w);
    }
    return d;
  };
  Drawn full = draw(1.0f);
  ASSERT_GT(full.count, 100u);
  struct Case {
    float strength;
    double least;  // share of the full fire's particles
    double most;
  };
  for (Case c : {Case{0.75f, 0.75, 0.97}, Case{0.3f, 0.4, 0.7}, Case{0.05f, 0.1, 0.35}}) {
    SCOPED_TRACE(c.strength);
    Drawn weak = draw(c.strength);
    double share = static_cast<double>(weak.count) / static_cast<double>(full.count);
    EXPECT_GE(share, c.least);
    EXPECT_LE(share, c.most);
    EXPECT_LT(weak.widest, full.widest);
    EXPECT_LT(weak.largest, full.largest);
  }
  EXPECT_EQ(draw(0.0f).count, 0u) << "a fire at 0 is out, smoke and all";
}

// The guide arrow over a rider, turned to a goal beside it, with a green stand-in box: its
// model shows while it has a goal, nothing of it while it has none, and the box when the model
// file is missing. At night it shines in its own colours where the same model drawn plainly
// falls dark.
TEST_F(RenderTest, TheGuideArrowShowsItsModelWhileItHasAGoalAndShinesAtNight) {
  struct Case {
    const char* what;
    const char* file;
    bool goal;
    int minRed;
    bool box;
  };
  const Case cases[] = {
      {"shown", "models/pumper.glb", true, 800, false},
      {"hidden without a goal", "models/pumper.glb", false, 0, false},
      {"a missing model", "models/missing.glb", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    err_.str("");
    open(std::string(R"(, {"name": "Rider"},
             {"name": "Goal", "position": [30, 0, 0], "active": )") +
         (c.goal ? "true" : "false") + R"(},
             {"name": "Arrow", "components": {
              "Mesh": {"size": [2, 2, 6], "color": [0.1, 0.9, 0.1]},
              "GuideArrow": {"carriers": ["Rider"], "targets": ["Goal"], "height": 0,
                             "model": ")" +
         c.file + R"("}}})");
    const FramePixels& p = shot();
    if (c.minRed > 0) {
      EXPECT_GT(count(p, Lead::Red), c.minRed);
    } else {
      EXPECT_EQ(count(p, Lead::Red), 0);
    }
    if (c.box) {
      EXPECT_GT(count(p, Lead::Green), 2000);
      EXPECT_NE(err_.str().find("missing.glb"), std::string::npos) << err_.str();
    } else {
      EXPECT_EQ(count(p, Lead::Green), 0);
    }
    game_.reset();
  }

  const std::string night = R"(, {"name": "Sky", "components": {"Environment": {"time": "night"}}},
      {"name": "Rider"}, {"name": "Goal", "position": [30, 0, 0]})";
  open(night + R"(, {"name": "Arrow", "components": {"GuideArrow": {
         "carriers": ["Rider"], "targets": ["Goal"], "height": 0, "model": "models/pumper.glb"}}})");
  int arrowRed = count(shot(), Lead::Red);
  game_.reset();
  open(night + R"(, {"name": "Truck", "rotation": [0, 90, 0],
         "components": {"Model": {"file": "models/pumper.glb"}}})");
  int plainRed = count(shot(), Lead::Red);
  EXPECT_GT(arrowRed, 800);
  EXPECT_GT(arrowRed, 2 * plainRed) << "the plain model at night: " << plainRed;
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

// Where each copy of the frame's meshes stands, in the view's batches or the shadow casters.
std::vector<glm::vec3> placed(const std::vector<DrawBatch>& batches) {
  std::vector<glm::vec3> at;
  for (const DrawBatch& b : batches)
    for (const DrawInstance& d : b.instances)
      at.push_back(glm::vec3(d.model[3]));
  return at;
}

// Boxes round the camera 12 m behind the origin: drawn only where the view reaches, casting
// only into the sun's square ahead of the camera; those in view still share one draw call.
TEST_F(RenderTest, OnlyWhatTheCameraCanSeeIsDrawnAndOnlyWhatCanShadowItCasts) {
  struct Case {
    const char* name;
    glm::vec3 at;
    bool drawn;
    bool casts;
  };
  const Case cases[] = {
      {"Ahead", {0, 1, 0}, true, true},
      {"FarAhead", {0, 1, 150}, true, false},
      {"Behind", {0, 1, -25}, false, true},
      {"Aside", {80, 1, 0}, false, false},
      {"BeyondTheFog", {0, 1, 400}, false, false},
  };
  std::string objects;
  for (const Case& c : cases)
    objects += std::string(R"(, {"name": ")") + c.name + R"(", "position": [)" +
               std::to_string(c.at.x) + "," + std::to_string(c.at.y) + "," +
               std::to_string(c.at.z) + R"(], "components": {"Mesh": {"size": [2, 2, 2]}}})";
  open(objects);
  shot();
  const DrawList& list = game_->sceneRenderer().drawList();
  ASSERT_EQ(list.solid().size(), 1u) << "one mesh, one batch";
  std::vector<glm::vec3> drawn = placed(list.solid());
  std::vector<glm::vec3> casts = placed(list.casters());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), c.at), c.drawn ? 1 : 0);
    EXPECT_EQ(std::count(casts.begin(), casts.end(), c.at), c.casts ? 1 : 0);
  }
}

// A thick fog ends the view sooner, at 1.5 fog distances (45 m) from the eye: a box whose
// nearest face is just past that is not drawn, one just short of it is, and one near the
// camera still shows on screen.
TEST_F(RenderTest, NothingIsDrawnPastWhereTheFogIsFull) {
  open(R"(, {"name": "Air", "components": {"Environment": {"fogDistance": 30}}},
           {"name": "Near", "position": [0, 1, 0], "components": {
            "Mesh": {"size": [2, 2, 2], "color": [0.1, 0.9, 0.1]}}},
           {"name": "Short", "position": [0, 1, 32], "components": {"Mesh": {"size": [2, 2, 2]}}},
           {"name": "Past", "position": [0, 1, 35], "components": {"Mesh": {"size": [2, 2, 2]}}})");
  int green = count(shot(), Lead::Green);
  std::vector<glm::vec3> drawn = placed(game_->sceneRenderer().drawList().solid());
  EXPECT_EQ(drawn, (std::vector<glm::vec3>{{0, 1, 0}, {0, 1, 32}}));
  EXPECT_GT(green, 500);
}

// A night street lined with lamps ahead and one behind the camera: the lamps that light the
// frame are the nearest that can reach the view, never one whose pool lies behind it.
TEST_F(RenderTest, TheNearestLampsThatReachTheViewLightIt) {
  std::string lamps = R"(, {"name": "Air", "components": {"Environment": {"time": "night"}}})";
  std::vector<int> rows{-45};
  for (int z = 0; z <= 70; z += 5)
    rows.push_back(z);
  for (int z : rows)
    lamps += R"(, {"name": "Lamp)" + std::to_string(z + 100) + R"(", "position": [4, 0, )" +
             std::to_string(z) +
             R"(], "components": {"Model": {"file": "models/street_light.glb"}}})";
  open(lamps);
  shot();
  const std::vector<SpotLight>& lit = game_->sceneRenderer().drawList().lights();
  ASSERT_EQ(lit.size(), static_cast<size_t>(kMaxSpotLights));
  float nearest = lit.front().position.z;
  float farthest = nearest;
  for (const SpotLight& l : lit) {
    nearest = std::min(nearest, l.position.z);
    farthest = std::max(farthest, l.position.z);
  }
  // The first eight ahead, 5 m apart; the lamp behind, nearer the eye than most of them,
  // lights nothing in view.
  EXPECT_GT(nearest, -12.0f);
  EXPECT_NEAR(farthest - nearest, 5.0f * (kMaxSpotLights - 1), 0.01f);
}

// The renderer skips faces turned away from the viewer, so every triangle of the unit shapes
// must wind counter-clockwise seen from outside, along its normals.
TEST(UnitShapes, EveryTriangleWindsCounterClockwiseSeenFromOutside) {
  struct Case {
    const char* name;
    ShapeGeometry shape;
  };
  const Case cases[] = {{"box", unitBox()}, {"sphere", unitSphere()}, {"cylinder", unitCylinder()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapeGeometry& g = c.shape;
    ASSERT_EQ(g.indices.size() % 3, 0u);
    for (size_t t = 0; t < g.indices.size(); t += 3) {
      const DrawVertex& a = g.vertices[g.indices[t]];
      const DrawVertex& b = g.vertices[g.indices[t + 1]];
      const DrawVertex& d = g.vertices[g.indices[t + 2]];
      glm::vec3 facing = glm::cross(b.position - a.position, d.position - a.position);
      // Degenerate triangles at a sphere's poles face nowhere.
      if (glm::length(facing) < 1e-7f) continue;
      ASSERT_GT(glm::dot(facing, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3;
    }
  }
}

// Points over and around the lamps, at every height a lamp reaches above the floor: wherever a
// lamp lights a point, the point's cell lists it, for the shapes a lamp's light takes seen from
// above, with the floor far below and with it close under the lamps.
TEST(LampGrid, EveryLampThatLightsAPointIsListedForItsCell) {
  struct Case {
    const char* name;
    std::vector<SpotLight> lamps;
    float floor = -1000.0f;
  };
  const Case cases[] = {
      {"a street lamp's pool", {testLamp({3, 6, 4}, {0, -1, 0}, 50, 18)}},
      {"a headlight's beam", {testLamp({0, 1, 0}, {0, -0.12f, 1}, 22, 26)}},
      {"a beam turned and tilted", {testLamp({-5, 4, 2}, {1, -1, 0.4f}, 30, 20)}},
      {"a beam pointing up", {testLamp({0, 0, 0}, {0.2f, 1, 0}, 25, 15)}},
      {"two trucks and a lamp",
       {testLamp({0, 1, 0}, {0, -0.12f, 1}, 22, 26), testLamp({1.6f, 1, 0}, {0, -0.12f, 1}, 22, 26),
        testLamp({40, 1, 30}, {-1, -0.1f, 0}, 22, 26), testLamp({10, 6, 12}, {0, -1, 0}, 50, 18)}},
      {"a street lamp's pool on the ground", {testLamp({3, 6, 4}, {0, -1, 0}, 50, 18)}, -1.0f},
      {"a lamp leaning over the ground", {testLamp({3, 6, 4}, {0.3f, -1, 0}, 40, 18)}, 0.0f},
      {"a beam aimed down at the ground", {testLamp({0, 10, 0}, {0, -1, 1}, 25, 26)}, 0.0f},
      {"a headlight over the ground", {testLamp({0, 1, 0}, {0, -0.12f, 1}, 22, 26)}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LampGrid grid;
    grid.build(c.lamps, c.floor);
    std::uint32_t seed = 12345;
    auto next = [&](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int lit = 0;
    for (int i = 0; i < 40000; ++i) {
      // Round one lamp, within its range and a little past it.
      const SpotLight& near = c.lamps[static_cast<size_t>(i) % c.lamps.size()];
      float r = near.range * 1.2f;
      glm::vec3 p = near.position + glm::vec3(next(-r, r), next(-r, r), next(-r, r));
      if (p.y < c.floor) continue;
      std::vector<int> listed = grid.lampsAt({p.x, p.z});
      for (size_t k = 0; k < c.lamps.size(); ++k) {
        if (!lampLights(c.lamps[k], p)) continue;
        ++lit;
        ASSERT_NE(std::find(listed.begin(), listed.end(), static_cast<int>(k)), listed.end())
            << "lamp " << k << " at " << p.x << ", " << p.y << ", " << p.z;
      }
    }
    EXPECT_GT(lit, 50) << "the points reach the lamps' light";
  }
}

// A street lamp 6 m up, 50° to its edge and 18 m long: over a floor 1 m under its foot, its
// light reaches 7 · tan 50° ≈ 8.3 m out, not the 13.8 m it could reach with no floor, so the
// cells between list it no more.
TEST(LampGrid, AFloorUnderALampShrinksItsPool) {
  std::vector<SpotLight> lamps{testLamp({0, 6, 0}, {0, -1, 0}, 50, 18)};
  LampGrid grid;
  grid.build(lamps, -1.0f);
  EXPECT_EQ(grid.lampsAt({7.8f, 0.0f}), (std::vector<int>{0}));
  EXPECT_TRUE(grid.lampsAt({9.5f, 0.0f}).empty());
  EXPECT_TRUE(grid.lampsAt({0.0f, -9.5f}).empty());
  grid.build(lamps);
  EXPECT_EQ(grid.lampsAt({12.5f, 0.0f}), (std::vector<int>{0})) << "no floor";
}

// The cells round the grid list nothing, so a pixel clamped to the edge adds no lamp; a cell
// under more lamps than it holds keeps the nearest; without lamps nothing is listed anywhere.
TEST(LampGrid, TheEdgeIsDarkAndAFullCellKeepsTheNearestLamps) {
  std::vector<SpotLight> lamps;
  for (float x : {9.0f, 0.0f, 1.0f, 6.0f, 2.0f, 3.0f})
    lamps.push_back(testLamp({x, 6, 0}, {0, -1, 0}, 50, 18));
  LampGrid grid;
  grid.build(lamps);
  const auto& cells = grid.cells();
  for (int i = 0; i < kLampGridCells; ++i)
    for (size_t at :
         {static_cast<size_t>(i), static_cast<size_t>(kLampGridCells - 1) * kLampGridCells + i,
          static_cast<size_t>(i) * kLampGridCells,
          static_cast<size_t>(i) * kLampGridCells + kLampGridCells - 1})
      EXPECT_EQ(cells[at][0], kNoLamp) << "edge cell " << at;
  std::vector<int> under = grid.lampsAt({0.6f, 0.0f});
  std::sort(under.begin(), under.end());
  EXPECT_EQ(under, (std::vector<int>{1, 2, 4, 5})) << "the four nearest of six";
  EXPECT_TRUE(grid.lampsAt({500.0f, 0.0f}).empty());

  grid.build({});
  EXPECT_TRUE(grid.lampsAt({0.0f, 0.0f}).empty());
}

// The ground and a box on it: the ground lies flat, so it casts nothing and is drawn after the
// box; a copy mirrored by its scale is drawn from both sides, apart from the rest.
TEST_F(RenderTest, FlatThingsCastNothingAndMirroredCopiesShowBothSides) {
  open(R"(, {"name": "Ground", "position": [0, -0.5, 0], "components": {
             "Mesh": {"size": [40, 1, 40]}}},
           {"name": "Box", "position": [-3, 1, 0], "components": {"Mesh": {"size": [2, 2, 2]}}},
           {"name": "Mirrored", "position": [3, 1, 0], "scale": [-1, 1, 1],
            "components": {"Mesh": {"size": [2, 2, 2]}}})");
  shot();
  const DrawList& list = game_->sceneRenderer().drawList();
  ASSERT_EQ(list.solid().size(), 3u) << "standing, mirrored and flat copies batch apart";
  EXPECT_TRUE(list.solid().back().flat);
  EXPECT_EQ(placed({list.solid().back()}), (std::vector<glm::vec3>{{0, -0.5f, 0}}));
  std::vector<glm::vec3> casts = placed(list.casters());
  std::sort(casts.begin(), casts.end(), [](glm::vec3 a, glm::vec3 b) { return a.x < b.x; });
  EXPECT_EQ(casts, (std::vector<glm::vec3>{{-3, 1, 0}, {3, 1, 0}}));
  for (const DrawBatch& b : list.solid())
    EXPECT_EQ(b.twoSided, glm::vec3(b.instances.front().model[3]) == glm::vec3(3, 1, 0));
}

// The truck seen in full and with the view drawn at half the pixels along each side: the same
// picture, a little softer, in a frame of the window's size.
TEST_F(RenderTest, AScaledViewShowsThePictureOverTheWholeWindow) {
  const std::string truck = R"(, {"name": "Truck", "rotation": [0, 90, 0], "components": {
             "Model": {"file": "models/pumper.glb"}}})";
  open(truck);
  FramePixels full = shot();
  game_.reset();
  WindowOptions o = options();
  o.renderScale = 0.5f;
  std::ofstream(dir_ / "look.json") << R"({"objects": [{"name": "Camera", "position": [0, 2, -12],
      "components": {"Camera": {"fieldOfView": 60}}})"
                                    << truck << "]}";
  game_ = WindowedGame::open(o, registry_, err_);
  ASSERT_NE(game_, nullptr) << err_.str();
  EXPECT_EQ(game_->sceneRenderer().renderScale(), 0.5f);
  FramePixels half = shot();
  ASSERT_EQ(half.width, full.width);
  ASSERT_EQ(half.height, full.height);
  int fullRed = count(full, Lead::Red);
  int halfRed = count(half, Lead::Red);
  EXPECT_GT(fullRed, 800);
  EXPECT_NEAR(halfRed, fullRed, fullRed / 8);
  double sum = 0.0;
  for (size_t i = 0; i < full.rgb.size(); ++i)
    sum += std::abs(full.rgb[i] - half.rgb[i]);
  EXPECT_LT(sum / static_cast<double>(full.rgb.size()), 6.0) << "the mean step in 255";
}

// An opaque panel hides the view under it, which is then not shaded: the picture is the
// view's everywhere else, to the bit, at the window's pixels and at a scaled view, and the
// panel's own colour under it. The panel sits low on the left: turned upside down its area
// would fall on sky the view must shade, and too large, on the pixels round it.
TEST_F(RenderTest, AnOpaquePanelShowsOnlyItselfAndLeavesTheViewRoundItAsItWas) {
  const std::string truck = R"(, {"name": "Truck", "rotation": [0, 90, 0], "components": {
             "Model": {"file": "models/pumper.glb"}}})";
  const std::string panel = R"(, {"name": "Canvas", "components": {"Rect": {"anchor": "stretch"}},
      "children": [{"name": "Cover", "components": {"Rect": {"anchor": "bottom-left",
      "size": [220, 120, 0], "position": [30, 20, 0], "color": [0.2, 0.3, 0.9, 1]}}}]})";
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    auto frame = [&](const std::string& objects, UiRect* cover) {
      game_.reset();
      std::ofstream(dir_ / "look.json") << R"({"objects": [{"name": "Camera",
          "position": [0, 2, -12], "components": {"Camera": {"fieldOfView": 60}}})"
                                        << objects << "]}";
      WindowOptions o = options();
      o.renderScale = scale;
      game_ = WindowedGame::open(o, registry_, err_);
      EXPECT_NE(game_, nullptr) << err_.str();
      if (game_ == nullptr) return FramePixels{};
      FramePixels p = shot();
      for (const UiElement& e : game_->layout())
        if (cover != nullptr && e.object.path() == "Canvas/Cover") *cover = e.rect;
      return p;
    };
    UiRect cover{};
    FramePixels bare = frame(truck, nullptr);
    FramePixels covered = frame(truck + panel, &cover);
    ASSERT_GT(cover.w, 20.0f);
    ASSERT_EQ(covered.rgb.size(), bare.rgb.size());
    int outside = 0;
    int under = 0;
    int wrong = 0;
    for (int y = 0; y < bare.height; ++y)
      for (int x = 0; x < bare.width; ++x) {
        size_t i = (static_cast<size_t>(y) * bare.width + x) * 3;
        float cx = static_cast<float>(x) + 0.5f;
        float cy = static_cast<float>(y) + 0.5f;
        bool in =
            cx >= cover.x && cx < cover.x + cover.w && cy >= cover.y && cy < cover.y + cover.h;
        if (in) {
          ++under;
          if (std::abs(covered.rgb[i] - 51) > 1 || std::abs(covered.rgb[i + 1] - 77) > 1 ||
              std::abs(covered.rgb[i + 2] - 230) > 1)
            ++wrong;
        } else {
          ++outside;
          if (!std::equal(bare.rgb.begin() + i, bare.rgb.begin() + i + 3, covered.rgb.begin() + i))
            ++wrong;
        }
      }
    EXPECT_GT(under, 1000);
    EXPECT_GT(outside, under);
    EXPECT_EQ(wrong, 0);
  }
}

// An image at full fill lays its fill over its track, both blended: drawn as one rectangle of
// one colour it shows what the two in turn would, within a step of rounding, over the view.
TEST_F(RenderTest, AFullImageShowsItsFillOverItsTrackOverTheView) {
  const std::string truck = R"(, {"name": "Truck", "rotation": [0, 90, 0], "components": {
             "Model": {"file": "models/pumper.glb"}}})";
  const std::string gauge = R"(, {"name": "Canvas", "components": {"Rect": {"anchor": "stretch"}},
      "children": [{"name": "Gauge", "components": {"Rect": {"anchor": "stretch"},
      "Image": {"fillAmount": 1, "color": [1, 0.6, 0.2, 0.3]}}}]})";
  open(truck);
  FramePixels bare = shot();
  game_.reset();
  open(truck + gauge);
  FramePixels gauged = shot();
  ASSERT_EQ(gauged.rgb.size(), bare.rgb.size());
  // The track's colour (UiRenderer.cpp), then the fill's, each over what lies below.
  const float track[] = {0.12f, 0.12f, 0.14f, 0.85f};
  const float fill[] = {1.0f, 0.6f, 0.2f, 0.3f};
  int off = 0;
  for (size_t i = 0; i < bare.rgb.size(); ++i) {
    size_t c = i % 3;
    float under = bare.rgb[i] / 255.0f;
    float mid = track[c] * track[3] + under * (1.0f - track[3]);
    float top = fill[c] * fill[3] + mid * (1.0f - fill[3]);
    if (std::abs(gauged.rgb[i] - top * 255.0f) > 1.5f) ++off;
  }
  EXPECT_EQ(off, 0) << "channels off by more than a step";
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
