// Paths from "/" name the scene's top-level objects wherever they are written, also inside a
// prefab, whose other paths start below its root.

#include "../TestScripts.hpp"
#include "SceneTextFixture.hpp"
#include "engine/kinds/PhysicsData.hpp"

using ::testing::HasSubstr;

namespace {

// The prefab holds a HUD/Gauge of its own, so a path that resolved below the prefab's root
// would find that one instead of the scene's.
const char* const kTruck = R"({"name": "T", "children": [
  {"name": "HUD", "children": [{"name": "Gauge", "components": {"Image": {}}}]},
  {"name": "Cab",
   "scripts": [{"type": "Bumper", "fields": {"gauge": "/HUD/Gauge", "dia_success": "HUD/Gauge",
                                             "counter": "/HUD"}}],
   "components": {"FollowCamera": {"target": "/HUD"}, "Button": {"onClick": "/HUD/Counter.Add"}}}
]})";

// The scene's own HUD, with what the truck's paths ask for: a Gauge with an Image, and a Counter
// on the HUD. The Gauge also needs its Text, since Counter's required label refers to it. The text
// is one entry of an objects list, to which the tests append others.
const char* const kHud = R"({"name": "HUD", "children": [
  {"name": "Gauge", "components": {"Image": {}, "Text": {}}}],
  "scripts": [{"type": "Counter", "fields": {"label": "HUD/Gauge"}}]})";

}  // namespace

class SceneRootPathsTest : public SceneTextTest {
 protected:
  // The base class is built first, so the registry and the content folder exist here. Both are
  // filled before a test loads its scene.
  SceneRootPathsTest() {
    registerTestScripts(registry_);
    content_.write("prefabs/truck.json", kTruck);
  }
  // The path must lead to an object that has a Bumper, as the result is dereferenced unchecked.
  Bumper& bumper(std::string_view path) { return *at(path).script<Bumper>(); }
};

TEST_F(SceneRootPathsTest, ASlashPathNamesTheScenesObjectInsideAndOutsideAPrefab) {
  // The instance is renamed from T to Truck, so its parts are found below "Truck". Nothing after
  // this makes sense without a loaded scene, hence the assertion.
  ASSERT_TRUE(load(std::string(kHud) + R"(, {"prefab": "prefabs/truck.json", "name": "Truck"},
       {"name": "Spot", "scripts": [{"type": "Bumper", "fields": {"dia_success": "/HUD/Gauge"}}]})"));
  Bumper& cab = bumper("Truck/Cab");
  EXPECT_EQ(cab.gauge.object().path(), "HUD/Gauge") << "a component reference";
  EXPECT_EQ(cab.counter.object().path(), "HUD") << "a script reference";
  // The contrast to the gauge above: the same words without the slash stay inside the truck.
  EXPECT_EQ(cab.dia_success.path(), "Truck/HUD/Gauge") << "without the slash: the prefab's own";
  const ObjectComponents& c = *world_.componentsOf(at("Truck/Cab").id());
  EXPECT_EQ(c.get<FollowCameraData>()->target.path(), "HUD") << "a component's link";
  // Guards the index below, and shows that the one binding in the prefab is made once.
  ASSERT_EQ(c.onClick.size(), 1u);
  EXPECT_EQ(c.onClick[0].target.object.path(), "HUD") << "a click binding";
  EXPECT_EQ(bumper("Spot").dia_success.path(), "HUD/Gauge") << "outside a prefab as without it";
}

TEST_F(SceneRootPathsTest, AnUnresolvedPathSaysWhereItWasLookedFor) {
  struct Case {
    const char* what;
    const char* prefab;  // the Cab's fields and components; empty: written in the scene
    // Further objects for the scene, starting with the comma that joins them to the truck's entry;
    // empty when the mistake is in the prefab.
    const char* scene;
    const char* message;
  };
  // Each row has one path that leads nowhere. The sentence depends on how the path is written and
  // where: a slash path gets the same explanation in a prefab and in the scene, a plain path in a
  // prefab gets the prefab's rule.
  const Case cases[] = {
      {"a slash path in a prefab",
       R"("scripts": [{"type": "Bumper", "fields": {"dia_success": "/Nope"}}])", "",
       "field 'dia_success': no object at '/Nope'; a path from \"/\" is read from the scene's "
       "top-level objects"},
      {"a component's slash path in a prefab",
       R"("components": {"FollowCamera": {"target": "/Nope"}})", "",
       "'target': no object at '/Nope'; a path from \"/\" is read from the scene's top-level"},
      {"a slash path in the scene", "",
       R"(, {"name": "Spot", "scripts": [{"type": "Bumper", "fields": {"dia_success": "/Nope"}}]})",
       "no object at '/Nope'; a path from \"/\" is read from the scene's top-level objects"},
      {"a prefab's own path",
       R"("scripts": [{"type": "Bumper", "fields": {"dia_success": "Nope"}}])", "",
       "inside a prefab, paths start below its root (\".\" is the root; \"/\" the scene's top "
       "level)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the fixture's truck for this row. When the row has no prefab text, a tag fills the
    // place, since the comma after the Cab's name must be followed by a member for the file to be
    // JSON.
    content_.write("prefabs/truck.json",
                   std::string(R"({"name": "T", "children": [{"name": "Cab", )") +
                       (*c.prefab ? c.prefab : R"("tag": "x")") + "}]}");
    // Compiles only, so the world is not touched and the rows cannot affect one another through
    // it.
    std::vector<std::string> faults =
        faultsOf(std::string(kHud) + R"(, {"prefab": "prefabs/truck.json"})" + c.scene);
    // The HUD and the rest of the scene must add no fault of their own; this also makes faults[0]
    // valid to read.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0], HasSubstr(c.message));
  }
}
