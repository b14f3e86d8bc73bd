/*
 * Small scenes, prefabs and build lists go through compileSceneFile and validateContent, and the
 * tests compare the faults or the compiled objects that come back. A test usually writes its files
 * into a TempContent folder first, then compiles them with the fixture's registry; two tests read
 * the checked-in loader content instead. A fault is one string made of file path, JSON pointer and
 * sentence, joined by ": ", so tests can match its place and its wording separately. A faultless
 * compile is judged by the blueprint's objects, a flat pre-order list in which references are
 * indexes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../TestScripts.hpp"
#include "engine/scene/SceneFile.hpp"
#include "platform/Physics.hpp"
#include "support/TempContent.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// One test compiles yard.json from this folder and another validates the folder as a whole, so a
// scene added to its build list has to compile without faults too.
const fs::path kLoader = fs::path(FT_TEST_DATA_DIR) / "scenes/loader";

// GoogleTest builds a new fixture for each test, so no test sees script types that another one
// registered.
class SceneFileTest : public ::testing::Test {
 protected:
  // Has to happen before a compile: the scenes name types such as Counter and Bumper, and a type
  // that is not in the registry is itself a fault, which would hide the one under test.
  SceneFileTest() { registerTestScripts(registry_); }
  Registry registry_;
};

// One scene that must fail for a single reason, with the place and wording expected of its fault.
struct Malformed {
  // Appears only in failure output, to tell which row went wrong.
  const char* what;
  const char* scene;
  // Compared in full, unlike the message. Indexes count from zero, so "/objects/0/children/2" is
  // the third child of the first object, and "/" stands for the whole document.
  const char* pointer;
  // A fragment of the sentence; the rest of the fault may be reworded without touching the row.
  const char* message;
};

// Each row may hold one mistake only, because the test insists on exactly one fault. That is why
// the rows about Counter's "step" also give the object a Text component and set "label" to it:
// without them the required reference would add a second fault. Likewise the Bumper rows about
// other fields leave "corners" out, which is no fault, while a list written with 2 entries is.
const Malformed kMalformed[] = {
    {"not JSON", "{ \"objects\": [", "/", "not valid JSON"},
    {"no objects list", "{ \"things\": [] }", "/",
     "a scene file is an object with an \"objects\" list"},
    {"object without a name", R"({"objects": [{"tag": "x"}]})", "/objects/0/name",
     "every object needs a \"name\""},
    {"unknown object key", R"({"objects": [{"name": "A", "actve": false}]})", "/objects/0/actve",
     "unknown key 'actve' on an object"},
    {"unknown script", R"({"objects": [{"name": "A", "scripts": [{"type": "Countr"}]}]})",
     "/objects/0/scripts/0/type", "object 'A': no script type named 'Countr' is registered"},
    {"unknown field",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", "fields": {"gauj": "A"}}]}]})",
     "/objects/0/scripts/0/fields/gauj", "object 'A', Bumper: no field named 'gauj'"},
    {"wrong value type",
     R"({"objects": [{"name": "A", "components": {"Text": {}}, "scripts": [{"type": "Counter", "fields": {"label": "A", "step": "two"}}]}]})",
     "/objects/0/scripts/0/fields/step",
     "object 'A', Counter: field 'step' takes integer, not a string"},
    {"fraction for an integer",
     R"({"objects": [{"name": "A", "components": {"Text": {}}, "scripts": [{"type": "Counter", "fields": {"label": "A", "step": 1.5}}]}]})",
     "/objects/0/scripts/0/fields/step", "takes integer, not a number with a fraction"},
    {"integer past the game's integers",
     R"({"objects": [{"name": "A", "components": {"Text": {}}, "scripts": [{"type": "Counter", "fields": {"label": "A", "step": 5000000000}}]}]})",
     "/objects/0/scripts/0/fields/step",
     "takes integers from -2147483648 to 2147483647, not 5000000000"},
    {"list entry past the game's integers",
     R"({"objects": [{"name": "A", "components": {"Text": {}}, "scripts": [{"type": "Counter", "fields": {"label": "A", "steps": [1, 5000000000]}}]}]})",
     "/objects/0/scripts/0/fields/steps",
     "takes integers from -2147483648 to 2147483647, not 5000000000"},
    {"unresolved reference",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", "fields": {"dia_success": "A/Nope"}}]}]})",
     "/objects/0/scripts/0/fields/dia_success",
     "field 'dia_success': no object at 'A/Nope'; paths start at the scene's top-level objects"},
    {"namesakes under one parent",
     R"({"objects": [{"name": "P", "children": [{"name": "A"}, {"name": "B"}, {"name": "A"}]}]})",
     "/objects/0/children/2", "object 'P/A' has the name of an earlier sibling"},
    {"reference lacks the component",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Counter", "fields": {"label": "A"}}]}]})",
     "/objects/0/scripts/0/fields/label", "field 'label': object 'A' has no Text component"},
    {"reference lacks the script",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", "fields": {"counter": "A"}}]}]})",
     "/objects/0/scripts/0/fields/counter", "field 'counter': object 'A' has no Counter"},
    {"required reference unset",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Counter"}]}]})",
     "/objects/0/scripts/0/fields",
     "object 'A', Counter: field 'label' must be set (text label reference)"},
    {"required reference written as null",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Counter", "fields": {"label": null}}]}]})",
     "/objects/0/scripts/0/fields",
     "object 'A', Counter: field 'label' must be set (text label reference)"},
    {"list below its minimum",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", "fields": {"corners": ["A", "A"]}}]}]})",
     "/objects/0/scripts/0/fields/corners", "field 'corners' needs at least 4 entries, has 2"},
    {"unknown enumeration value",
     R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", "fields": {"mode": "Medium"}}]}]})",
     "/objects/0/scripts/0/fields/mode", "'Medium' is not one of Low, High"},
    {"unknown component kind", R"({"objects": [{"name": "A", "components": {"BoxColider": {}}}]})",
     "/objects/0/components/BoxColider", "object 'A': unknown component kind 'BoxColider'"},
    {"wrong component property",
     R"({"objects": [{"name": "A", "components": {"BoxCollider": {"size": [1, 2]}}}]})",
     "/objects/0/components/BoxCollider/size", "'size' takes [x, y, z], not a list"},
    {"unknown widget anchor",
     R"({"objects": [{"name": "A", "components": {"Rect": {"anchor": "centre"}}}]})",
     "/objects/0/components/Rect/anchor", "'anchor' takes one of stretch, center, top"},
    {"click on a missing operation",
     R"({"objects": [{"name": "A", "components": {"Text": {}, "Button": {"onClick": "A/Counter.Ad"}}, "scripts": [{"type": "Counter", "fields": {"label": "A"}}]}]})",
     "/objects/0/components/Button/onClick", "Counter has no operation 'Ad'"},
    {"click argument to an operation without one",
     R"({"objects": [{"name": "A", "components": {"Text": {}, "Button": {"onClick": {"call": "A/Counter.Show", "arg": 1}}}, "scripts": [{"type": "Counter", "fields": {"label": "A"}}]}]})",
     "/objects/0/components/Button/onClick", "Counter.Show takes no argument"},
    {"prefab outside the content folder", R"({"objects": [{"prefab": "../../etc/passwd"}]})",
     "/objects/0/prefab", "prefab path '../../etc/passwd' leaves the content folder"},
    {"missing prefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", "/objects/0/prefab",
     "prefab 'prefabs/none.json' cannot be read"},
    {"persistent child",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
     "/objects/0/children/0/persistent", "object 'A/B': only top-level objects can be persistent"},
};

}  // namespace

// Besides the fault itself, this holds the compiler to giving no blueprint at all once something
// is wrong.
TEST_F(SceneFileTest, MalformedScenesAreRefusedWithFilePointerAndSentence) {
  for (const Malformed& m : kMalformed) {
    TempContent content;
    content.write("bad.json", m.scene);
    BlueprintResult r = compileSceneFile(content.dir(), "bad.json", registry_);
    EXPECT_FALSE(r.blueprint.has_value()) << m.what;
    // An assertion, since faults[0] is read below and an empty list has no such element. It leaves
    // the whole test, so rows after a wrong count are not tried.
    ASSERT_EQ(r.faults.size(), 1u) << m.what << ": " << ::testing::PrintToString(r.faults);
    // generic_string() writes forward slashes on every platform, which is the form the faults use.
    // The closing ": " keeps a pointer from matching a longer one that merely starts with it.
    std::string prefix = (content.dir() / "bad.json").generic_string() + ": " + m.pointer + ": ";
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check: 0 on a match, npos otherwise.
    EXPECT_EQ(r.faults[0].rfind(prefix, 0), 0u) << m.what << ": " << r.faults[0];
    EXPECT_THAT(r.faults[0], HasSubstr(m.message)) << m.what;
  }
}

// A path could reach only one of two namesakes, so the second is refused, naming where each
// was placed: here one comes from a prefab's children, the other from the instance's.
TEST_F(SceneFileTest, NamesakesAfterPrefabExpansionNameBothPlaces) {
  TempContent content;
  // This Cab is /children/0 of the prefab file, which is the place the fault gives in brackets for
  // the earlier sibling.
  content.write("prefabs/truck.json", R"({"name": "Truck", "children": [{"name": "Cab"}]})");
  // The instance's children join the prefab's: Cab, Hose, Cab. The second Cab is index 1 in the
  // instance's own list, hence /objects/1/children/1 and not 2. The Hose makes the two ways of
  // counting differ.
  content.write("s.json", R"({"objects": [{"name": "Cab"},
      {"prefab": "prefabs/truck.json", "children": [{"name": "Hose"}, {"name": "Cab"}]}]})");
  BlueprintResult r = compileSceneFile(content.dir(), "s.json", registry_);
  std::string dir = content.dir().generic_string();
  // The whole text is compared, and ElementsAre also demands that it is the only fault.
  EXPECT_THAT(r.faults, ::testing::ElementsAre(
                            dir +
                            "/s.json: /objects/1/children/1: object 'Truck/Cab' has the name "
                            "of an earlier sibling (" +
                            dir +
                            "/prefabs/truck.json: /children/0); a path cannot tell them apart, so "
                            "rename one"))
      << "the top-level Cab is no sibling of the truck's";
}

TEST_F(SceneFileTest, EveryFaultOfAFileIsListed) {
  TempContent content;
  // Four mistakes at different depths: the script type "Nope", Bumper's unknown field "x", the
  // number 3 where "mode" takes one of its names, and a second object without a name. Each comes
  // after another that must not end the compile.
  content.write(
      "bad.json",
      R"({"objects": [{"name": "A", "scripts": [{"type": "Nope"}, {"type": "Bumper", "fields": {"x": 1, "mode": 3}}]}, {"tag": "t"}]})");
  BlueprintResult r = compileSceneFile(content.dir(), "bad.json", registry_);
  EXPECT_EQ(r.faults.size(), 4u) << ::testing::PrintToString(r.faults);
}

// Tests both sides of the limit of 4: three entries give one fault, four give none. Repeating "A"
// is allowed, as entries are counted and need not differ.
TEST_F(SceneFileTest, ListOfExactlyItsMinimumIsAccepted) {
  struct Case {
    const char* corners;
    size_t faults;
  } cases[] = {{R"(["A", "A", "A"])", 1}, {R"(["A", "A", "A", "A"])", 0}};
  for (const Case& c : cases) {
    TempContent content;
    // Only the list differs between the cases; it is spliced in as JSON text, so it has to carry
    // its own brackets and quotes.
    content.write("s.json",
                  std::string(R"({"objects": [{"name": "A", "scripts": [{"type": "Bumper", )") +
                      R"("fields": {"corners": )" + c.corners + "}}]}]}");
    BlueprintResult r = compileSceneFile(content.dir(), "s.json", registry_);
    EXPECT_EQ(r.faults.size(), c.faults) << c.corners << ": " << ::testing::PrintToString(r.faults);
  }
}

TEST_F(SceneFileTest, PrefabThatIncludesItselfIsRefused) {
  // The loop is found by the files the paths name, however they are spelled.
  struct Case {
    // The path a.json uses to include b.json.
    const char* toB;
    // The path b.json uses to get back to a.json, which closes the loop.
    const char* toA;
    // The fault belongs to the file that closes the loop, b.json. In the chain the files already
    // entered appear in plain form, so "prefabs/./b.json" is shown as "prefabs/b.json", while the
    // last step keeps the spelling b.json used.
    const char* fault;
  } cases[] = {
      {"prefabs/b.json", "prefabs/a.json",
       "prefabs/b.json: /children/0/prefab: prefab 'prefabs/a.json' includes itself "
       "(prefabs/a.json -> prefabs/b.json -> prefabs/a.json)"},
      {"prefabs/./b.json", "prefabs/../prefabs/a.json",
       "prefabs/b.json: /children/0/prefab: prefab 'prefabs/../prefabs/a.json' includes itself "
       "(prefabs/a.json -> prefabs/b.json -> prefabs/../prefabs/a.json)"},
  };
  // The scene enters at a.json, a includes b, and b includes a again. Following that without a
  // check would never end, so one fault also shows that the compile stops there.
  for (const Case& c : cases) {
    TempContent content;
    content.write("prefabs/a.json",
                  std::string(R"({"name": "A", "children": [{"prefab": ")") + c.toB + R"("}]})");
    content.write("prefabs/b.json",
                  std::string(R"({"name": "B", "children": [{"prefab": ")") + c.toA + R"("}]})");
    content.write("s.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})");
    BlueprintResult r = compileSceneFile(content.dir(), "s.json", registry_);
    ASSERT_EQ(r.faults.size(), 1u) << ::testing::PrintToString(r.faults);
    EXPECT_THAT(r.faults[0], HasSubstr(c.fault));
  }
}

// One prefab is placed twice, once with overrides and once under the name Spare. Comparing the two
// instances shows that an override changes its own instance and leaves the other with the prefab's
// values.
TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndResolveTheirOwnReferences) {
  BlueprintResult r = compileSceneFile(kLoader, "yard.json", registry_);
  ASSERT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
  // Refers into r, so it is valid only as long as r is. The numbers below are positions in this
  // list: 0 to 2 are the first truck, 3 to 5 the second, 6 the flag.
  const auto& o = r.blueprint->objects;
  // Truck, Cab, Light, Spare, Cab, Light, Flag — pre-order.
  ASSERT_EQ(o.size(), 7u);
  EXPECT_EQ(o[0].name, "Truck");
  EXPECT_EQ(o[0].tag, "Player");
  EXPECT_EQ(o[0].pose.position, (Vec3{1, 0, 2}));
  // Checked before the lines below dereference both pointers, since get gives null for a kind the
  // object lacks.
  ASSERT_TRUE(o[0].components.get<ColliderData>() && o[0].components.get<BodyData>())
      << "typed physics components";
  EXPECT_EQ(o[0].components.get<ColliderData>()->size, (Vec3{2, 2, 5}));
  EXPECT_EQ(o[0].components.get<BodyData>()->mass, 1200.0f);
  EXPECT_EQ(o[2].name, "Light");
  // The first instance's light is switched off and its text replaced; object 5 is the same light
  // in the second instance, where both must be untouched.
  EXPECT_FALSE(o[2].active);
  EXPECT_EQ(o[2].components.get<TextData>()->text, "override");
  EXPECT_EQ(o[2].components.get<ImageData>()->fillAmount, 0.5f);
  EXPECT_EQ(o[3].name, "Spare");
  EXPECT_EQ(o[3].tag, "Vehicle");
  EXPECT_EQ(o[5].components.get<TextData>()->text, "prefab")
      << "the other instance keeps the prefab's values";
  EXPECT_TRUE(o[5].active);
  // The prefab's own references point into each instance; the override points at the scene.
  auto refOf = [&](size_t node, const char* field) {
    // Looks through the node's first script only, so the node must have one. A field that was
    // never assigned gives a default value, and std::get throws if the value holds another kind
    // than the one asked for.
    for (const auto& a : o[node].scripts[0].fields)
      if (a.field->name == field) return a.value;
    return BlueprintValue{};
  };
  // The same "gauge" path in the prefab gives 2 for the cab at 1 and 5 for the cab at 4: each cab
  // finds the light of its own truck.
  EXPECT_EQ(std::get<ComponentRef>(refOf(1, "gauge")).node, 2);
  EXPECT_EQ(std::get<ComponentRef>(refOf(4, "gauge")).node, 5);
  // The first cab's reference was overridden to the scene's flag at 6. The second keeps the
  // prefab's, which leads to its own root, Spare, at 3.
  EXPECT_EQ(std::get<NodeRef>(refOf(1, "dia_success")).node, 6);
  EXPECT_EQ(std::get<NodeRef>(refOf(4, "dia_success")).node, 3);
}

TEST_F(SceneFileTest, BuildListFaultsAndValidation) {
  TempContent content;
  // The second entry repeats a name and the third has none. c.json is never written, yet no fault
  // about it is expected: an entry without a name is refused before its file matters.
  content.write(
      "scenes.json",
      R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}, {"file": "c.json"}]})");
  content.write("a.json", R"({"objects": [{"name": "X"}]})");
  // Its entry is the one with the repeated name, but the file is still compiled, which gives the
  // third fault.
  content.write("b.json", R"({"objects": [{"name": "X", "scripts": [{"type": "Nope"}]}]})");
  std::vector<std::string> faults = validateContent(content.dir(), registry_);
  ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
  // Order matters here: the faults of the list come first, then those of the scene files.
  EXPECT_THAT(faults[0], HasSubstr("scenes.json: /scenes/1: the scene name 'A' is listed twice"));
  EXPECT_THAT(faults[1],
              HasSubstr("scenes.json: /scenes/2: each scene needs a \"name\" and a \"file\""));
  EXPECT_THAT(faults[2], HasSubstr("b.json: /objects/0/scripts/0/type"));
  EXPECT_TRUE(validateContent(kLoader, registry_).empty());
}

TEST_F(SceneFileTest, AFaultyPrefabUsedByTwoScenesIsReportedOnce) {
  TempContent content;
  content.write("scenes.json", R"({"scenes": [{"name": "A", "file": "a.json"},
                                              {"name": "B", "file": "b.json"},
                                              {"name": "C", "file": "c.json"}]})");
  // A prefab's fault points into the prefab's file and not into the scene that uses it, so two
  // scenes can produce exactly the same text.
  content.write("prefabs/p.json", R"({"name": "P", "scripts": [{"type": "Nope"}]})");
  content.write("a.json", R"({"objects": [{"prefab": "prefabs/p.json"}]})");
  content.write("b.json",
                R"({"objects": [{"prefab": "prefabs/p.json"}, {"name": "X", "actve": 1}]})");
  // The new name enters the sentence, so this fault reads differently from the one for P and is
  // kept beside it.
  content.write("c.json", R"({"objects": [{"prefab": "prefabs/p.json", "name": "Q"}]})");
  // The prefab's fault once for its name P (in A and B alike), once for Q, and B's own.
  EXPECT_THAT(validateContent(content.dir(), registry_),
              ::testing::UnorderedElementsAre(HasSubstr("p.json: /scripts/0/type: object 'P'"),
                                              HasSubstr("p.json: /scripts/0/type: object 'Q'"),
                                              HasSubstr("b.json: /objects/1/actve")));
}
