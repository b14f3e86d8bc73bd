/*
 * Plays the game through its window code without a display: a test opens a scene, pushes SDL
 * events, runs frames and then reads the world, the layout, the saved preferences or the drawn
 * pixels. Events wait in SDL's queue, so nothing changes until the next frame runs. Positions to
 * press come from the current layout, so a scene needs a frame or two before its widgets are
 * looked up, and again after a change. The tilt formula is also tested by itself, without a
 * window.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/Registration.hpp"
#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/window/SdlInput.hpp"
#include "engine/window/SensorTilt.hpp"
#include "engine/window/WindowedGame.hpp"

namespace fs = std::filesystem;

namespace {

// Tests of the game's own screens and levels use the first folder; tests of one mechanism use the
// small scenes in the second.
const fs::path kShipped = fs::path(FT_TEST_DATA_DIR) / ".." / "content";
const fs::path kYard = fs::path(FT_TEST_DATA_DIR) / "scenes/window";
// The window is opened at this size and finger positions are divided by it, so both uses must
// share these numbers.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Software OpenGL without a display, and no sound card.
class WindowTest : public ::testing::Test {
 protected:
  // SDL reads these variables when it starts video and audio, so they are set before any test
  // opens a window. The final 1 replaces a value already in the environment.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // The scripts are registered before any scene is opened, as opening a game takes the registry.
  WindowTest() { registerGameScripts(registry_); }

  void open(const fs::path& content, const std::string& scene) {
    WindowOptions o;
    o.run.content = content;
    o.run.scene = scene;
    o.width = kWidth;
    o.height = kHeight;
    // Tests count time in frames, 60 to the second: 90 frames are a second and a half of play.
    o.paced = false;
    game_ = WindowedGame::open(o, registry_, err_);
    ASSERT_NE(game_, nullptr) << err_.str();
  }
  void frames(int n, bool capture = false) {
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(game_->frame(err_, capture)) << err_.str();
  }
  std::string scene() { return game_->session().loader().currentName(); }

  UiRect rectOf(const std::string& path) {
    for (const UiElement& e : game_->layout())
      if (e.object.path() == path) return e.rect;
    // A non-fatal failure, since gtest's fatal ones cannot be used in a function that returns a
    // value. The caller gets an empty rectangle at the origin.
    ADD_FAILURE() << "no widget at " << path;
    return {};
  }
  // SDL copies the event into its queue, so callers may change the same variable and push it
  // again. A result of 1 means queued; 0 means that a filter dropped it.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void click(const UiRect& r) {
    SDL_Event e{};
    // Marks a real mouse: SDL gives the mouse events it makes from touches the id
    // SDL_TOUCH_MOUSEID instead.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(r.x + r.w / 2.0f);
    e.button.y = static_cast<int>(r.y + r.h / 2.0f);
    e.type = SDL_MOUSEBUTTONDOWN;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
  }
  static void tap(const UiRect& r) {
    SDL_Event e{};
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: a centre at pixel 320 of 640 becomes
    // 0.5.
    e.tfinger.x = (r.x + r.w / 2.0f) / kWidth;
    e.tfinger.y = (r.y + r.h / 2.0f) / kHeight;
    e.type = SDL_FINGERDOWN;
    push(e);
    e.type = SDL_FINGERUP;
    push(e);
  }
  static void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    push(e);
  }

  // Takes positions and movements in pixels and turns both into fractions of the window. The
  // movement is not worked out from earlier events, so a caller dragging a finger must pass one
  // that fits its two positions.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kWidth;
    e.tfinger.y = y / kHeight;
    e.tfinger.dx = dx / kWidth;
    e.tfinger.dy = dy / kHeight;
    push(e);
  }
  static void padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    push(e);
  }
  static void sideways(float metresPerSecond2) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = 4242;
    // Written for a display read with the device's top on the right, where lowering the right side
    // makes the y axis read negative: sideways(5) stores -5 and means a tilt to the right.
    e.sensor.data[1] = -metresPerSecond2;
    push(e);
  }
  World& world() { return game_->session().world(); }

  // Level05 after its objective's OK, the truck under the player's control.
  void startLevel() {
    open(kShipped, "Level05");
    // The dialog's button can be found only once a frame has laid it out, and the frames after the
    // tap let it take effect.
    frames(2);
    tap(rectOf("HUD/Objective/OK"));
    frames(2);
  }
  // Picks a steering mode the way a player does: pause, the mode's button, resume.
  void chooseMode(const std::string& cell) {
    // Press and release go in together and count as one press. The same key opens the pause dialog
    // here and closes it below.
    key(SDLK_p, true);
    key(SDLK_p, false);
    frames(1);
    tap(rectOf("HUD/PauseDialog/Steering/" + cell + "/Mode"));
    frames(1);
    key(SDLK_p, true);
    key(SDLK_p, false);
    frames(2);
    // The dialog has to be gone before a test drives, or its touches would land on a paused game.
    ASSERT_FALSE(world().findPath("HUD/PauseDialog").activeSelf());
  }
  SceneObject truck() {
    // Takes the first active object with vehicle data, so a vehicle that is switched off is passed
    // over.
    for (const SceneObject& o : world().objects())
      if (o.activeInHierarchy() && world().componentsOf(o.id())->get<VehicleData>()) return o;
    ADD_FAILURE() << "no truck";
    return {};
  }
  Vec3 heading(const SceneObject& o) {
    return world().worldPose(o.id()).rotation * Vec3::forward();
  }
  // Positive for a turn to the right, seen from above; y is up.
  static float turnedRight(Vec3 from, Vec3 to) { return from.z * to.x - from.x * to.z; }
  // Distance over the ground: height is left out, so a truck that merely drops or bounces has not
  // travelled.
  static float travelled(Vec3 from, Vec3 to) { return std::hypot(to.x - from.x, to.z - from.z); }

  Registry registry_;
  std::ostringstream err_;
  // Declared last and so destroyed first, while the registry and the error stream it was opened
  // with still exist.
  std::unique_ptr<WindowedGame> game_;
};

struct Colour {
  int r, g, b;
};
Colour pixel(const FramePixels& p, int x, int y) {
  // Three bytes a pixel, row after row without padding: in a picture 640 wide, x 2 and y 1 start
  // at byte (640 + 2) * 3 = 1926.
  size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
  return {p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
}

TEST_F(WindowTest, TheGameStartsAtTheSplashAndDrawsItsTitle) {
  open(kShipped, "Splash");
  // Capturing is asked for because the pixels are read back afterwards; tests that look only at
  // the world leave it off.
  frames(3, true);
  EXPECT_EQ(scene(), "Splash");
  const FramePixels& shot = game_->lastFrame();
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  std::set<int> colours;
  int white = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      Colour c = pixel(shot, x, y);
      // Packs the three channels into one number so that the set counts distinct colours: 255,
      // 128, 0 becomes 0xff8000.
      colours.insert(c.r << 16 | c.g << 8 | c.b);
      if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
    }
  }
  // Anti-aliased white lettering over the background: many shades, a few hundred white pixels.
  EXPECT_GT(colours.size(), 16u);
  EXPECT_GT(white, 200);
}

TEST_F(WindowTest, ClicksAndTapsPressTheMainMenusButtonsButNotThroughThePrivacyPanel) {
  open(kShipped, "Main Menu");
  frames(2);
  ASSERT_TRUE(game_->session().world().findPath("Privacy/Panel").activeInHierarchy());
  UiRect play = rectOf("Canvas/Play");
  // The button is still in the layout under the panel, so the click is aimed right at it, and only
  // the panel in front keeps the scene from changing.
  click(play);
  frames(3);
  EXPECT_EQ(scene(), "Main Menu");

  tap(rectOf("Privacy/Panel/Accept"));
  frames(1);
  EXPECT_FALSE(game_->session().world().findPath("Privacy/Panel").activeInHierarchy());
  EXPECT_EQ(game_->session().prefs().read("POLICY"), 1);

  // The position is looked up again, since the layout has been rebuilt without the panel.
  click(rectOf("Canvas/Play"));
  frames(2);
  EXPECT_EQ(scene(), "LevelsSelection");
}

TEST_F(WindowTest, APressThatEndsOffTheButtonDoesNothing) {
  open(kShipped, "Main Menu");
  frames(2);
  tap(rectOf("Privacy/Panel/Accept"));
  frames(1);
  // The press lands on the button's centre and the release two pixels above the bottom edge of the
  // window. If a press alone were enough, the scene would have changed.
  UiRect play = rectOf("Canvas/Play");
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(play.x + play.w / 2.0f);
  e.button.y = static_cast<int>(play.y + play.h / 2.0f);
  e.type = SDL_MOUSEBUTTONDOWN;
  push(e);
  e.button.y = kHeight - 2;
  e.type = SDL_MOUSEBUTTONUP;
  push(e);
  frames(3);
  EXPECT_EQ(scene(), "Main Menu");
}

TEST_F(WindowTest, TheCameraSeesActiveMeshesOnly) {
  open(kYard, "Yard");
  frames(2, true);
  const FramePixels& shot = game_->lastFrame();
  // The red crate straight ahead of the camera, lit but still red.
  Colour c = pixel(shot, kWidth / 2, kHeight / 2);
  // Compares channels instead of an exact colour, as the light changes the brightness: 120, 40, 40
  // passes and a grey of 120 fails.
  EXPECT_GT(c.r, 2 * c.g);
  EXPECT_GT(c.r, 2 * c.b);
  // The inactive green box in front of it is not drawn.
  for (int y = 0; y < shot.height; y += 2) {
    // Every second pixel each way is enough to find a box, at a quarter of the work.
    for (int x = 0; x < shot.width; x += 2) {
      Colour p = pixel(shot, x, y);
      ASSERT_FALSE(p.g > 2 * p.r && p.g > 2 * p.b) << x << "," << y;
    }
  }
}

TEST_F(WindowTest, KeysAndDragsReachTheFramesInput) {
  open(kYard, "Yard");
  frames(1);
  // A reference kept across frames, so each check below sees the input of the latest frame.
  const FrameInput& input = game_->session().input();
  // The back key of a phone arrives as Escape. It is never released here, which shows that keyDown
  // ends after one frame even while the key stays down.
  key(SDLK_AC_BACK, true);
  key(SDLK_UP, true);
  frames(1);
  EXPECT_TRUE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyHeld(Key::Up));
  frames(1);
  // Pressed in one frame only; held until released.
  EXPECT_FALSE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyHeld(Key::Up));
  key(SDLK_UP, false);

  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  drag.motion.state = SDL_BUTTON_LMASK;
  drag.motion.x = 100;
  drag.motion.y = 300;
  drag.motion.xrel = 30;
  // SDL counts y downwards, so -20 is a move up the screen and must come out as a positive axis.
  drag.motion.yrel = -20;
  push(drag);
  frames(1);
  EXPECT_FALSE(input.keyHeld(Key::Up));
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 30 * PlayerControls::kAxisPerPixel);
  // Up the screen is up the axis.
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 20 * PlayerControls::kAxisPerPixel);
  // A frame without any movement must bring the axis back to zero, or a single drag would go on
  // turning the view.
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
}

TEST_F(WindowTest, APointerHeldOnTheStickTiltsItAndLettingGoCentresIt) {
  open(kYard, "Stick");
  frames(1);
  UiRect r = rectOf("Canvas/Stick");
  SceneObject stick = game_->session().world().findPath("Canvas/Stick");
  // Fetches the data anew at each call and returns a copy, so every check reads the state after
  // the latest frame.
  auto axes = [&] { return *game_->session().world().components(stick)->get<JoystickData>(); };
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(r.x + r.w / 2.0f);
  e.button.y = static_cast<int>(r.y + r.h / 2.0f);
  e.type = SDL_MOUSEBUTTONDOWN;
  push(e);
  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  drag.motion.state = SDL_BUTTON_LMASK;
  // A quarter of the width is half the radius, so 0.5 across. The full height is two radii up,
  // held to 1. The pair 0.5 and 1 has length 1.118 and is shortened to the rim: 0.447 and 0.894.
  drag.motion.xrel = static_cast<int>(r.w / 4.0f);
  drag.motion.yrel = -static_cast<int>(r.h);
  push(drag);
  frames(1);
  // Half right and past the top edge: up the screen and a little right, as far as the rim.
  EXPECT_NEAR(axes().horizontal, 0.447f, 0.02f);
  EXPECT_NEAR(axes().vertical, 0.894f, 0.02f);
  EXPECT_NEAR(std::hypot(axes().horizontal, axes().vertical), 1.0f, 1e-4f)
      << "no further than the rim, in any direction";
  EXPECT_FLOAT_EQ(game_->session().input().axis("Mouse X"), 0.0f)
      << "holding the stick is no look-around";
  e.type = SDL_MOUSEBUTTONUP;
  push(e);
  frames(1);
  EXPECT_FLOAT_EQ(axes().horizontal, 0.0f);
  EXPECT_FLOAT_EQ(axes().vertical, 0.0f);
}

TEST_F(WindowTest, AFingerOnTheWheelTurnsTheTruckWhileAnotherHoldsTheGas) {
  startLevel();
  chooseMode("Wheel");
  ASSERT_TRUE(world().findPath("HUD/Controls/Wheel").activeInHierarchy());
  EXPECT_EQ(game_->session().prefs().read("SteeringMode"), 1) << "the choice is saved";
  SceneObject t = truck();
  Vec3 at = world().worldPose(t.id()).position;
  Vec3 ahead = heading(t);

  UiRect w = rectOf("HUD/Controls/Wheel/SteeringWheel");
  float cx = w.x + w.w / 2.0f;
  float cy = w.y + w.h / 2.0f;
  // Four fifths of the wheel's radius, so the finger stays on the wheel all the way.
  float r = w.w * 0.4f;
  // A quarter turn clockwise, from the top of the rim to its right.
  finger(SDL_FINGERDOWN, 1, cx, cy - r);
  finger(SDL_FINGERMOTION, 1, cx + r, cy, r, r);
  UiRect gas = rectOf("HUD/Controls/Pedals/Gas");
  // A second finger id, so that the wheel and the pedal are held at the same time. This finger
  // stays down to the end of the test.
  finger(SDL_FINGERDOWN, 2, gas.x + gas.w / 2.0f, gas.y + gas.h / 2.0f);
  frames(1);
  SceneObject wheel = world().findPath("HUD/Controls/Wheel/SteeringWheel");
  // Full lock is at 120 degrees, so a quarter turn of 90 gives 0.75.
  EXPECT_NEAR(world().components(wheel)->get<SteeringWheelData>()->turn, 90.0f / 120.0f, 0.05f);
  frames(90);
  EXPECT_GT(travelled(at, world().worldPose(t.id()).position), 2.0f) << "the gas drove it";
  // For level headings the measure is the sine of the angle between them: 0.1 is about 6 degrees.
  EXPECT_GT(turnedRight(ahead, heading(t)), 0.1f) << "the wheel turned it right";

  finger(SDL_FINGERUP, 1, cx + r, cy);
  frames(1);
  EXPECT_FLOAT_EQ(world().components(wheel)->get<SteeringWheelData>()->turn, 0.0f)
      << "let go, the wheel springs back";
}

TEST_F(WindowTest, ASensitivitySliderFollowsTheFingerAndScalesTheSteering) {
  // How far the truck turns in a second and a half on the gas with the right arrow held.
  auto turnWith = [&](float along) {
    // Opens the level afresh for each slider value, so both runs start from the same place.
    startLevel();
    key(SDLK_p, true);
    key(SDLK_p, false);
    frames(1);
    UiRect r = rectOf("HUD/PauseDialog/Steering/Buttons/Sensitivity");
    finger(SDL_FINGERDOWN, 8, r.x + 1.0f, r.y + r.h / 2.0f);
    // The finger went down one pixel inside the left end, so its movement is one pixel less than
    // the distance from that end.
    finger(SDL_FINGERMOTION, 8, r.x + r.w * along, r.y + r.h / 2.0f, r.w * along - 1.0f, 0.0f);
    finger(SDL_FINGERUP, 8, r.x + r.w * along, r.y + r.h / 2.0f);
    frames(1);
    SceneObject slider = world().findPath("HUD/PauseDialog/Steering/Buttons/Sensitivity");
    EXPECT_NEAR(world().components(slider)->get<SliderData>()->value, along, 0.02f);
    key(SDLK_p, true);
    key(SDLK_p, false);
    frames(1);
    SceneObject t = truck();
    Vec3 ahead = heading(t);
    UiRect gas = rectOf("HUD/Controls/Pedals/Gas");
    UiRect right = rectOf("HUD/Controls/Buttons/Arrows/Right");
    finger(SDL_FINGERDOWN, 1, gas.x + gas.w / 2.0f, gas.y + gas.h / 2.0f);
    finger(SDL_FINGERDOWN, 2, right.x + right.w / 2.0f, right.y + right.h / 2.0f);
    frames(90);
    // A sine falls again past a quarter turn, so the slider values compared must keep the truck
    // below that, or the sharper turn could give the smaller number.
    return turnedRight(ahead, heading(t));
  };
  float gentle = turnWith(0.1f);
  float sharp = turnWith(0.5f);
  EXPECT_GT(gentle, 0.01f);
  // The slider stands five times higher in the second run, but the turn need only be 1.3 times
  // larger: the test asks for a clear difference, not for proportion.
  EXPECT_GT(sharp, gentle * 1.3f);
}

TEST_F(WindowTest, TiltSteersInTiltModeOnly) {
  struct Case {
    const char* mode;
    bool turns;
  } cases[] = {{"Buttons", false}, {"Wheel", false}, {"Tilt", true}};
  for (const Case& c : cases) {
    startLevel();
    chooseMode(c.mode);
    SceneObject t = truck();
    Vec3 ahead = heading(t);
    UiRect gas = rectOf("HUD/Controls/Pedals/Gas");
    finger(SDL_FINGERDOWN, 3, gas.x + gas.w / 2.0f, gas.y + gas.h / 2.0f);
    // Tipped to the right, as far as full lock.
    sideways(5.0f);
    Vec3 at = world().worldPose(t.id()).position;
    frames(90);
    // The truck must have driven in every mode; one standing still would not turn either and would
    // pass the modes that ignore tilt.
    EXPECT_GT(travelled(at, world().worldPose(t.id()).position), 2.0f) << c.mode;
    float turned = turnedRight(ahead, heading(t));
    if (c.turns) {
      EXPECT_GT(turned, 0.1f) << c.mode;
    } else {
      EXPECT_NEAR(turned, 0.0f, 0.02f) << c.mode;
    }
  }
}

// A device held in each way the display can be turned, its screen's right side lowered and
// its screen leaned back: what its accelerometer reads (the push against gravity, along the
// device's own axes: x to its right and y to its top, held upright) tilts by the lowered side
// alone, the same way in both landscapes. A display that cannot tell is read top on the right.
TEST(SensorTilt, TheScreensLoweredSideTiltsTheSameWayHoweverTheDisplayIsTurned) {
  constexpr float kG = 9.81f;
  struct Turn {
    SDL_DisplayOrientation orientation;
    // The device's x and y axes in the screen's right and up.
    float xRight, xUp, yRight, yUp;
  } turns[] = {
      {SDL_ORIENTATION_LANDSCAPE, 0, 1, -1, 0},          // top on the left
      {SDL_ORIENTATION_LANDSCAPE_FLIPPED, 0, -1, 1, 0},  // top on the right
      {SDL_ORIENTATION_UNKNOWN, 0, -1, 1, 0},           {SDL_ORIENTATION_PORTRAIT, 1, 0, 0, 1},
      {SDL_ORIENTATION_PORTRAIT_FLIPPED, -1, 0, 0, -1},
  };
  for (const Turn& t : turns) {
    for (float lowered : {20.0f, -35.0f, 0.0f}) {  // degrees, the right side down
      for (float leaned : {0.0f, 60.0f}) {         // degrees back from upright
        float roll = lowered * std::numbers::pi_v<float> / 180.0f;
        float pitch = leaned * std::numbers::pi_v<float> / 180.0f;
        // With the right side 20 degrees down this is -9.81 * 0.342 = -3.36, and the expected tilt
        // is +3.36. Leaning the screen back moves part of the upward push onto the z axis and must
        // not change the result.
        float right = -kG * std::sin(roll);
        float up = kG * std::cos(roll) * std::cos(pitch);
        // Gives each device axis its share of the push through that axis's right and up parts. In
        // the first orientation y points to the screen's left, so it reads the sideways push with
        // its sign turned: +3.36 in the example.
        float reading[3] = {right * t.xRight + up * t.xUp, right * t.yRight + up * t.yUp,
                            kG * std::cos(roll) * std::sin(pitch)};
        EXPECT_NEAR(sidewaysTilt(t.orientation, reading), kG * std::sin(roll), 1e-4f)
            << "orientation " << t.orientation << ", lowered " << lowered << ", leaned " << leaned;
      }
    }
  }
  // In the usual landscape, the right side down by 30 degrees, upright: the device's top, on
  // the left, is up the slope, so its y axis reads the push against gravity, positive.
  const float topLeft[3] = {kG * std::cos(0.5236f), kG * 0.5f, 0.0f};
  // 0.5236 radians are 30 degrees, and half of 9.81 is 4.905, just over the bound.
  EXPECT_GT(sidewaysTilt(SDL_ORIENTATION_LANDSCAPE, topLeft), 4.8f);
}

TEST_F(WindowTest, TheCalibrateButtonTakesTheTiltAtRestAsLevel) {
  startLevel();
  chooseMode("Tilt");
  sideways(3.0f);
  // The reading has to reach the game before the button is pressed, as the tilt of that moment
  // becomes level.
  frames(1);
  tap(rectOf("HUD/Controls/Tilt/Calibrate"));
  frames(1);
  SceneObject t = truck();
  Vec3 at = world().worldPose(t.id()).position;
  Vec3 ahead = heading(t);
  UiRect gas = rectOf("HUD/Controls/Pedals/Gas");
  finger(SDL_FINGERDOWN, 3, gas.x + gas.w / 2.0f, gas.y + gas.h / 2.0f);
  frames(90);
  EXPECT_GT(travelled(at, world().worldPose(t.id()).position), 2.0f) << "the gas drove it";
  // The device is still tipped by 3, so without calibration the truck would turn right as in the
  // tilt test above.
  EXPECT_NEAR(turnedRight(ahead, heading(t)), 0.0f, 0.02f)
      << "held as calibrated, it goes straight";
}

TEST_F(WindowTest, AGameControllerDrivesAndSteers) {
  startLevel();
  SceneObject t = truck();
  Vec3 at = world().worldPose(t.id()).position;
  Vec3 ahead = heading(t);
  // Both axes are pushed to their ends: a trigger runs from 0 to 32767, and a stick is negative to
  // the left. Neither is let go while the frames run.
  padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  frames(90);
  EXPECT_GT(travelled(at, world().worldPose(t.id()).position), 2.0f);
  EXPECT_LT(turnedRight(ahead, heading(t)), -0.1f) << "the stick to the left turned it left";
}

TEST_F(WindowTest, TheStickAndTheKeysWalkRelativeToTheCamera) {
  struct Case {
    const char* how;
  } cases[] = {{"stick"}, {"keys"}};
  for (const Case& c : cases) {
    open(kYard, "Walk");
    frames(2);
    SceneObject walker = world().findPath("Firefighter");
    Vec3 from = world().worldPose(walker.id()).position;
    Vec3 look = world().worldPose(world().findPath("Camera").id()).rotation * Vec3::forward();
    if (std::string(c.how) == "stick") {
      UiRect r = rectOf("Canvas/Stick");
      finger(SDL_FINGERDOWN, 5, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
      // From the middle of the stick to its top edge: half its height, and negative because y runs
      // down the screen.
      finger(SDL_FINGERMOTION, 5, r.x + r.w / 2.0f, r.y, 0.0f, -r.h / 2.0f);
    } else {
      key(SDLK_w, true);
    }
    frames(40);
    Vec3 to = world().worldPose(walker.id()).position;
    // Splits the walk into a part along the camera's view and a part across it, over the ground
    // only. A camera that looks down shortens both by the same factor, so their ratio stays true.
    float along = (to.x - from.x) * look.x + (to.z - from.z) * look.z;
    float across = (to.x - from.x) * look.z - (to.z - from.z) * look.x;
    EXPECT_GT(along, 1.0f) << c.how << ": pushed up the screen, he walks away from the camera";
    // A fifth of the way forward allows a drift of about 11 degrees to either side.
    EXPECT_LT(std::abs(across), 0.2f * along) << c.how;
  }
}

TEST_F(WindowTest, AHeldWaterKeySpraysUntilLetGo) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_RETURN, "Return"}, {SDLK_e, "E"}};
  for (const Case& c : cases) {
    startLevel();
    // On foot in the fire zone, where the water button shows.
    for (const char* path : {"OnFoot", "OnFoot/Firefighter", "OnFoot/Water"})
      world().findPath(path).setActive(true);
    frames(1);
    SceneObject spray = world().findPath("OnFoot/Firefighter/fire");
    // The spray must be off beforehand, or finding it on would not show that the key started it.
    ASSERT_FALSE(spray.activeSelf());
    key(c.key, true);
    frames(3);
    EXPECT_TRUE(spray.activeSelf()) << c.name << " held sprays";
    key(c.key, false);
    frames(1);
    EXPECT_FALSE(spray.activeSelf()) << c.name << " let go stops";
  }
}

TEST_F(WindowTest, TheBackKeyClosesTheDialogOnTopFirstThenLeavesTheScreen) {
  open(kShipped, "Store");
  frames(2);
  SceneObject dialog = world().findPath("Canvas/StoreDialog");
  // Opened directly in the world, so the test depends on no button that leads to it.
  dialog.setActive(true);
  frames(1);
  key(SDLK_ESCAPE, true);
  key(SDLK_ESCAPE, false);
  frames(2);
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_EQ(scene(), "Store") << "one screen back: only the dialog closed";
  // Uses the phone's back key where the first press used Escape, so both are seen to go back.
  key(SDLK_AC_BACK, true);
  key(SDLK_AC_BACK, false);
  frames(2);
  EXPECT_EQ(scene(), "Main Menu");
}

TEST_F(WindowTest, AControllersBGoesBackAndStartPausesALevel) {
  open(kShipped, "LevelsSelection");
  frames(2);
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  push(b);
  b.type = SDL_CONTROLLERBUTTONUP;
  push(b);
  frames(3);
  EXPECT_EQ(scene(), "MenuScene");

  startLevel();
  SceneObject pause = world().findPath("HUD/PauseDialog");
  SDL_Event start{};
  start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  // The first press of Start opens the pause dialog and the second closes it, each within one
  // frame.
  for (bool shown : {true, false}) {
    start.type = SDL_CONTROLLERBUTTONDOWN;
    push(start);
    start.type = SDL_CONTROLLERBUTTONUP;
    push(start);
    frames(1);
    EXPECT_EQ(pause.activeSelf(), shown);
  }
}

// Everything a finger may press, as the player sees a level in each of its set-ups.
TEST_F(WindowTest, NoControlOfALevelCoversAnother) {
  struct Case {
    const char* setUp;
    std::vector<const char*> shown;
  } cases[] = {
      {"arrows", {"HUD/Controls/Buttons", "HUD/ParkingGauge"}},
      {"wheel", {"HUD/Controls/Wheel", "HUD/ParkingGauge"}},
      {"tilt", {"HUD/Controls/Tilt", "HUD/ParkingGauge"}},
      {"on foot", {"OnFoot", "OnFoot/Firefighter", "OnFoot/Water", "HUD/FireGauge"}},
  };
  auto pressable = [](UiElement::Kind k) {
    using K = UiElement::Kind;
    // Images are included, so a gauge that lies over a pedal fails as well.
    return k == K::Button || k == K::Slider || k == K::Joystick || k == K::Wheel ||
           k == K::DriveButton || k == K::Image;
  };
  for (const Case& c : cases) {
    startLevel();
    // All three steering groups are hidden first, so that only the one the case names is laid out.
    for (const char* group : {"HUD/Controls/Buttons", "HUD/Controls/Wheel", "HUD/Controls/Tilt"})
      world().findPath(group).setActive(false);
    if (std::string(c.setUp) == "on foot") world().findPath("HUD/Controls").setActive(false);
    // The fade over the level's first seconds is a picture, not a control: it has passed.
    world().findPath("HUD/FadePanel").setActive(false);
    for (const char* path : c.shown)
      world().findPath(path).setActive(true);
    frames(1);
    std::vector<UiElement> els;
    // Overlays are left out, as they are meant to lie over their button.
    for (const UiElement& e : game_->layout())
      if (pressable(e.kind) && !e.overlay) els.push_back(e);
    for (size_t i = 0; i < els.size(); ++i) {
      for (size_t j = i + 1; j < els.size(); ++j) {
        const UiRect& a = els[i].rect;
        const UiRect& b = els[j].rect;
        // Two rectangles are apart when one ends before the other begins, sideways or up and down.
        // Touching edges are allowed: a box from 0 to 100 and one starting at 100 pass.
        bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << c.setUp << ": " << els[i].object.path() << " covers "
                           << els[j].object.path();
      }
    }
  }
}

TEST_F(WindowTest, TheParkingHintShowsOnceForAFewSeconds) {
  startLevel();
  EXPECT_TRUE(world().findPath("HUD/Controls/Hint").activeInHierarchy());
  // Still there after five seconds and gone after two more, so its time may be anything between.
  frames(5 * 60);
  EXPECT_TRUE(world().findPath("HUD/Controls/Hint").activeInHierarchy());
  frames(2 * 60);
  EXPECT_FALSE(world().findPath("HUD/Controls/Hint").activeInHierarchy());

  SceneLoader& loader = game_->session().loader();
  // Loads the level again within the same session; startLevel would open a new game instead.
  loader.loadIndex(loader.indexOf("Level05"));
  frames(2);
  tap(rectOf("HUD/Objective/OK"));
  frames(2);
  // A hidden parent would hide the hint too, so the controls must be showing for the next check to
  // mean anything.
  ASSERT_TRUE(world().findPath("HUD/Controls").activeInHierarchy());
  EXPECT_FALSE(world().findPath("HUD/Controls/Hint").activeInHierarchy()) << "seen once is enough";
}

// A player who only touches the screen: arrows and pedals, looking at where the truck is.
TEST_F(WindowTest, AScriptedPlayerParksInLevel05WithTheOnScreenControlsOnly) {
  startLevel();
  SceneObject t = truck();
  // The player follows the level's route, corner by corner, to the bay at its end.
  SceneObject route = world().findPath("Route");
  // The route's own position is the first point and its children follow in order, without those
  // for the walk on foot. The loop needs at least two points, as a leg runs from one to the next.
  std::vector<Vec3> points{route.position()};
  for (int i = 0; i < route.childCount(); ++i)
    if (!route.child(i).name().starts_with("Walk")) points.push_back(route.child(i).position());
  const Vec3 bay = world().findPath("Bay").position();
  struct Finger {
    SDL_FingerID id;
    std::string control;
    bool down = false;
  } gas{21, "HUD/Controls/Pedals/Gas"}, brake{22, "HUD/Controls/Pedals/Brake"},
      left{23, "HUD/Controls/Buttons/Arrows/Left"}, right{24, "HUD/Controls/Buttons/Arrows/Right"};
  auto hold = [&](Finger& f, bool on) {
    // Sends an event only when the state changes, so a finger goes down once and stays down over
    // many frames. The control must be in the layout at that moment, as its position is looked up
    // there.
    if (f.down == on) return;
    UiRect r = rectOf(f.control);
    finger(on ? SDL_FINGERDOWN : SDL_FINGERUP, f.id, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    f.down = on;
  };
  SceneObject controls = world().findPath("HUD/Controls");
  Vec3 last = world().worldPose(t.id()).position;
  size_t leg = 1;
  int frame = 0;
  // Gives up after 6000 frames, 100 seconds of play. The controls disappear when the truck is
  // parked, and that ends the loop early.
  for (; frame < 6000 && controls.activeInHierarchy(); ++frame) {
    Vec3 at = world().worldPose(t.id()).position;
    Vec3 ahead = heading(t);
    // The way covered in one frame, times 60: 0.1 a frame is a speed of 6 a second. The first
    // round has no earlier position and gives 0.
    float speed = travelled(last, at) * 60.0f;
    last = at;
    // Turns to the next leg within 6 metres of a corner. The last leg has no successor and is
    // kept.
    if (leg + 1 < points.size() && travelled(at, points[leg]) < 6.0f) ++leg;
    // Aim a few metres ahead on the current leg, so the truck comes back onto its line.
    Vec3 a = points[leg - 1], b = points[leg];
    float length = travelled(a, b);
    Vec3 along = {(b.x - a.x) / length, 0.0f, (b.z - a.z) / length};
    // Measures how far along the leg the truck is and adds 10, held within the leg: 3 along a leg
    // of 20 aims at 13, and 15 along it aims at the end.
    float done = std::clamp((at.x - a.x) * along.x + (at.z - a.z) * along.z + 10.0f, 0.0f, length);
    Vec3 aim = {a.x + along.x * done - at.x, 0.0f, a.z + along.z * done - at.z};
    // The bay counts only on the last leg; before that a huge distance leaves the speed to the
    // corners.
    float toBay = leg + 1 == points.size() ? travelled(at, bay) : 1e9f;
    // Slow for the corners and the bay, to a stop at the bay's middle.
    float target = std::clamp(std::min(toBay * 0.6f, travelled(at, b) * 0.3f + 5.0f), 0.0f, 10.0f);
    if (leg + 1 < points.size()) target = std::max(target, 4.0f);
    hold(gas, speed < target - 0.5f);
    // Between the two limits the truck rolls freely, so the pedals do not flutter: for a target of
    // 6, gas below 5.5 and brake above 7. Near the bay the target is almost 0 and the brake would
    // let go at about 1, so the second condition holds it until the truck has nearly stopped.
    hold(brake, speed > target + 1.0f || (toBay < 0.5f && speed > 0.2f));
    // The sine of the angle to the aiming point. Dividing by at least 1 keeps it small when that
    // point is very near, and within 0.05, about 3 degrees, neither arrow is held.
    float steer = turnedRight(ahead, aim) / std::max(travelled({}, aim), 1.0f);
    hold(right, steer > 0.05f);
    hold(left, steer < -0.05f);
    frames(1);
  }
  EXPECT_FALSE(controls.activeInHierarchy()) << "still driving after " << frame << " frames";
  EXPECT_TRUE(world().findPath("OnFoot").activeInHierarchy()) << "the firefighter took over";
  EXPECT_TRUE(world().findPath("OnFoot/Firefighter").activeInHierarchy());
}

TEST_F(WindowTest, ScreenshotOfTheLastFrameIsWrittenAsAPng) {
  // The process id keeps test runs at the same time from sharing a file, and removing an old one
  // means that the picture read below comes from this run.
  fs::path file =
      fs::temp_directory_path() / ("firetruck-shot-" + std::to_string(getpid()) + ".png");
  fs::remove(file);
  WindowOptions o;
  o.run.content = kShipped;
  o.run.scene = "Main Menu";
  o.run.frames = 3;
  o.frameLimit = true;
  o.screenshot = file;
  o.width = kWidth;
  o.height = kHeight;
  o.paced = false;
  std::ostringstream out;
  // Runs the whole program loop on a window of its own, so the fixture's game stays unopened here.
  ASSERT_EQ(runWindowed(o, registry_, out, err_), 0) << err_.str();
  EXPECT_THAT(out.str(), ::testing::HasSubstr("screenshot of frame 3"));
  int w = 0;
  int h = 0;
  int channels = 0;
  // Asks for three channels whatever the file holds, as the loop below steps through the data by
  // three.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(data, nullptr) << file;
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  std::set<int> colours;
  for (int i = 0; i < w * h; ++i)
    colours.insert(data[i * 3] << 16 | data[i * 3 + 1] << 8 | data[i * 3 + 2]);
  stbi_image_free(data);
  fs::remove(file);
  EXPECT_GT(colours.size(), 16u);
}

TEST_F(WindowTest, ContentFaultsKeepTheWindowShut) {
  WindowOptions o;
  o.run.content = kShipped;
  o.run.scene = "Nowhere";
  o.paced = false;
  // An unknown scene gives no game at all, with the reason written to the error stream.
  EXPECT_EQ(WindowedGame::open(o, registry_, err_), nullptr);
  EXPECT_THAT(err_.str(), ::testing::HasSubstr("no scene named 'Nowhere'"));
}

}  // namespace
