// The guide arrow: which carrier and goal it takes as objects switch on and off, where it
// sits, where it points, what its label reads, and its copies.

#include <cmath>
#include <functional>

#include "../scene/SceneTextFixture.hpp"
#include "engine/kinds/GuideArrowData.hpp"
#include "engine/runner/StateDump.hpp"

using ::testing::HasSubstr;

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b) {
  // The tolerance absorbs the rounding of rotations and normalising; on failure both points are
  // printed, which a plain bool would not give.
  if (distance(a, b) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// A list of objects without the enclosing brackets. The first carrier starts active and the second
// is off through its parent, OnFoot; the first goal is on and the second off. The tests can
// therefore move the arrow from one to the next just by switching objects.
const char* const kLevel = R"(
  {"name": "Truck"},
  {"name": "OnFoot", "active": false, "children": [
     {"name": "Firefighter", "position": [10, 0, 0]}]},
  {"name": "Goals", "children": [
     {"name": "A", "position": [0, 7, 41.6]},
     {"name": "B", "active": false, "position": [40, 0, 0]}]},
  {"name": "HUD", "children": [{"name": "GuideText", "components": {"Text": {"text": "?"}}}]},
  {"name": "Arrow", "components": {"GuideArrow": {
     "carriers": ["Truck", "OnFoot/Firefighter"], "targets": ["Goals/A", "Goals/B"],
     "height": 4.5, "label": "HUD/GuideText", "model": "models/pumper.glb"}}})";

}  // namespace

class GuideArrowsTest : public SceneTextTest {
 protected:
  // Looks the component up on each call, so a check made after a step reads the data as it is
  // then.
  const GuideArrowData& arrow(std::string_view path) {
    return *world_.componentsOf(at(path).id())->get<GuideArrowData>();
  }
  std::string label() { return TextLabel(at("HUD/GuideText")).text(); }
  // The arrow's own forward axis turned by its world rotation, which is the direction it shows.
  Vec3 pointing(std::string_view path) {
    return world_.worldPose(at(path).id()).rotation * Vec3::forward();
  }
};

// Each moment changes the level and plays a frame; the arrow answers in that frame.
TEST_F(GuideArrowsTest, RidesOverTheFirstActiveCarrierAndPointsAtTheFirstActiveGoal) {
  ASSERT_TRUE(load(kLevel));
  // The moments build on each other: each change starts from the state the one before it left, so
  // their order can't be altered without working out the later positions, directions and labels
  // again.
  struct Moment {
    const char* what;
    std::function<void()> change;
    bool shown;
    Vec3 position;
    Vec3 forward;
    const char* label;
  };
  const Vec3 east{1, 0, 0};
  const Vec3 north{0, 0, 1};
  // From the truck at z 20 to goal B at x 40. Its length is the root of 1600 + 400, about 44.7,
  // which the label shows as 45 m. Goal A, 41.6 away, likewise reads 42 m, so the distance is not
  // cut down to whole metres.
  const Vec3 toBFromDrive = normalize(Vec3{40, 0, -20});
  const Moment moments[] = {
      {"the truck to the first goal, its height left out",
       [] {},
       true,
       {0, 4.5f, 0},
       north,
       "42 m"},
      {"the next goal once the first is done",
       [&] {
         // Both goals are switched before the frame is played, so the arrow never meets a frame
         // without a goal here.
         at("Goals/A").setActive(false);
         at("Goals/B").setActive(true);
       },
       true,
       {0, 4.5f, 0},
       east,
       "40 m"},
      {"the carrier moves",
       [&] {
         at("Truck").setLocalPosition({0, 0, 20});
       },
       true,
       {0, 4.5f, 20},
       toBFromDrive,
       "45 m"},
      {"the firefighter once out of the truck",
       [&] {
         // Switching on the parent is enough to make the firefighter a carrier, since its own
         // switch was never off. It stands at x 10, and goal B at x 40 is then 30 m away.
         at("Truck").setActive(false);
         at("OnFoot").setActive(true);
       },
       true,
       {10, 4.5f, 0},
       east,
       "30 m"},
      {"no goal left hides it where it was",
       [&] { at("Goals/B").setActive(false); },
       false,
       {10, 4.5f, 0},
       east,
       ""},
      {"no carrier hides it",
       [&] {
         // A goal is on again, so only the lack of a carrier can hide the arrow. The truck has
         // been off since the firefighter got out.
         at("Goals/B").setActive(true);
         at("OnFoot").setActive(false);
       },
       false,
       {10, 4.5f, 0},
       east,
       ""},
      {"back in the truck it shows again",
       [&] { at("Truck").setActive(true); },
       true,
       {0, 4.5f, 20},
       toBFromDrive,
       "45 m"},
      {"an inactive arrow is left as it was",
       [&] {
         // The truck moves away while the arrow is off, so an arrow still being updated would
         // follow it to z 0. Its shown flag and label also keep their last values.
         at("Arrow").setActive(false);
         at("Truck").setLocalPosition({0, 0, 0});
       },
       true,
       {0, 4.5f, 20},
       toBFromDrive,
       "45 m"},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    m.change();
    world_.step();
    EXPECT_EQ(arrow("Arrow").shown, m.shown);
    // Checked in hidden moments too: losing its goal or carrier must clear the label but leave the
    // arrow's pose alone.
    EXPECT_TRUE(near(world_.worldPose(at("Arrow").id()).position, m.position));
    EXPECT_TRUE(near(pointing("Arrow"), m.forward));
    // Goal A is 7 up and the carrier at 0, so an arrow aimed straight at the goal would pitch and
    // its up axis would lean.
    EXPECT_TRUE(near(world_.worldPose(at("Arrow").id()).rotation * Vec3::up(), Vec3::up()))
        << "turned about the vertical only";
    EXPECT_EQ(label(), m.label);
  }
  // The dump gives links as object paths, in the order the level lists them, whether or not the
  // objects are active at that moment.
  nlohmann::json dumped = objectState(world_, at("Arrow"))["components"]["GuideArrow"];
  EXPECT_EQ(dumped["carriers"], nlohmann::json({"Truck", "OnFoot/Firefighter"}));
  EXPECT_EQ(dumped["targets"], nlohmann::json({"Goals/A", "Goals/B"}));
  EXPECT_EQ(dumped["label"], "HUD/GuideText");
}

// Past its listed goals the arrow turns to the nearest active object with its tag, a goal the
// level made as it played (a spawned fire's zone) among them; never to an inactive template.
TEST_F(GuideArrowsTest, PastItsListTheArrowFindsTheNearestTaggedGoalCopiesIncluded) {
  // Three tagged or listed places at different distances let the label alone tell which goal was
  // taken: Listed at 5, the template at 3 and FarSpot at 30.
  ASSERT_TRUE(load(R"({"name": "Rider"},
          {"name": "Listed", "position": [0, 0, 5]},
          {"name": "Templates", "active": false, "children": [
             {"name": "Spot", "tag": "spot", "position": [3, 0, 0]}]},
          {"name": "FarSpot", "tag": "spot", "position": [0, 0, -30]},
          {"name": "HUD", "children": [{"name": "GuideText", "components": {"Text": {}}}]},
          {"name": "Arrow", "components": {"GuideArrow": {
             "carriers": ["Rider"], "targets": ["Listed"], "targetTag": "spot",
             "label": "HUD/GuideText", "model": "models/pumper.glb"}}})"));
  world_.step();
  EXPECT_EQ(label(), "5 m") << "the list first";
  // With the list used up, the search by tag takes over. If it counted the inactive template, the
  // label would read 3 m.
  at("Listed").setActive(false);
  world_.step();
  EXPECT_EQ(label(), "30 m") << "the tagged one, the template's left out";
  EXPECT_TRUE(near(pointing("Arrow"), {0, 0, -1}));
  SceneObject spot = at("Templates/Spot");
  // The template's parent is inactive, but the copy made from it counts as a goal. At x 12 it is
  // nearer than FarSpot at 30.
  SceneObject copy(&world_, world_.copy(spot.id(), {{12, 0, 0}, {}}));
  world_.step();
  // Two frames are played before the label is read, so the test asks only that the copy be found
  // by the second.
  world_.step();
  EXPECT_EQ(label(), "12 m") << "a copy made as the level plays, nearer";
  EXPECT_TRUE(near(pointing("Arrow"), {1, 0, 0}));
  copy.setActive(false);
  // The template itself is still there with its tag, so this also shows that it is not used as a
  // last resort.
  at("FarSpot").setActive(false);
  world_.step();
  EXPECT_EQ(label(), "") << "none left";
  EXPECT_FALSE(arrow("Arrow").shown);
}

// A copied kit's arrow rides over the copied rider; links outside the kit stay.
TEST_F(GuideArrowsTest, ACopyRidesOverItsOwnCopiedCarrier) {
  ASSERT_TRUE(load(R"({"name": "Goal", "position": [0, 0, 50]},
          {"name": "Kit", "children": [
             {"name": "Rider"},
             {"name": "Arrow", "components": {"GuideArrow": {
                "carriers": ["Kit/Rider"], "targets": ["Goal"], "height": 2,
                "model": "models/pumper.glb"}}}]})"));
  // Copied before any frame is played, so the poses of both arrows come from the single step that
  // follows.
  SceneObject copy(&world_, world_.copy(at("Kit").id(), {{100, 0, 0}, {}}));
  world_.step();
  SceneObject copiedArrow = copy.find("Arrow");
  const GuideArrowData& d = *world_.componentsOf(copiedArrow.id())->get<GuideArrowData>();
  // Stops the test here if the list has the wrong size, before the first element is read.
  ASSERT_EQ(d.carriers.size(), 1u);
  EXPECT_EQ(d.carriers[0], copy.find("Rider"));
  EXPECT_EQ(d.targets[0], at("Goal"));
  // An arrow still linked to the original rider would sit at x 0. The kit's copy stands at x 100,
  // and the height of 2 is added there.
  EXPECT_TRUE(near(world_.worldPose(copiedArrow.id()).position, {100, 2, 0}));
  EXPECT_TRUE(near(pointing("Kit/Arrow"), {0, 0, 1}));
  // The copied arrow must aim from its own place: from x 100 to the goal at z 50 is (-100, 0, 50).
  // The original, at x 0, points straight along z.
  EXPECT_TRUE(near(world_.worldPose(copiedArrow.id()).rotation * Vec3::forward(),
                   normalize(Vec3{-100, 0, 50})));
  EXPECT_TRUE(near(world_.worldPose(at("Kit/Arrow").id()).position, {0, 2, 0}));
}

TEST_F(GuideArrowsTest, BadArrowsAreFaultsNamingTheirPlace) {
  // The pointer is the JSON path at which the fault must be reported. The goal is object 0 and the
  // arrow object 1, hence the index in each path.
  struct Case {
    const char* arrow;
    const char* pointer;
    const char* message;
  };
  // Each case breaks one thing and keeps the rest valid. Leaving out the carriers and giving an
  // empty list must read the same, and a path that leads nowhere is named in the message.
  const Case cases[] = {
      {R"("targets": ["Goal"])", "/objects/1/components/GuideArrow/carriers",
       "'carriers' must list the objects the arrow rides over"},
      {R"("carriers": [], "targets": ["Goal"])", "/objects/1/components/GuideArrow/carriers",
       "'carriers' must list the objects the arrow rides over"},
      {R"("carriers": ["Goal"], "targets": "Goal")", "/objects/1/components/GuideArrow/targets",
       "'targets' takes a list of object paths, not a string"},
      {R"("carriers": ["Goal"], "targets": ["Goal", "Nope"])",
       "/objects/1/components/GuideArrow/targets", "'targets': no object at 'Nope'"},
      {R"("carriers": ["Goal"], "targets": ["Goal"], "label": "Goal")",
       "/objects/1/components/GuideArrow/label", "'Goal' has no Text to show the distance in"},
      {R"("carriers": ["Goal"], "targets": ["Goal"], "model": "../arrow.glb")",
       "/objects/1/components/GuideArrow/model",
       "'model' must name a .glb file inside the content folder"},
      {R"("carriers": ["Goal"], "targets": ["Goal"], "height": -1)",
       "/objects/1/components/GuideArrow/height", "'height' must be at least 0 m, not -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrow);
    std::vector<std::string> faults = faultsOf(
        std::string(R"({"name": "Goal"}, {"name": "Arrow", "components": {"GuideArrow": {)") +
        c.arrow + "}}}");
    // Exactly one fault, so a single mistake must not bring further messages after it.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0], HasSubstr("s.json: " + std::string(c.pointer) + ": "));
    EXPECT_THAT(faults[0], HasSubstr(c.message));
  }
}
