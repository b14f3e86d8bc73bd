/*
 * Follows physics components from scene text to typed data and on into a played game. The first
 * two tests pass JSON through compile(), one expecting a particular fault for each row of a table,
 * the other expecting no faults and the right values in the blueprint. The last test runs a stored
 * scene with scripted input through runGame, parses the dump it prints, and runs it again to
 * compare the two outputs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../TestScripts.hpp"
#include "app/GameRun.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "engine/scene/SceneFile.hpp"
#include "platform/Physics.hpp"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const fs::path kPhysics = fs::path(FT_TEST_DATA_DIR) / "scenes/physics";

// Compiles a scene given as text; the compiler reads files, so it goes through a temporary one.
Blueprint compile(const std::string& scene, std::vector<std::string>& faults) {
  Registry registry;
  registerTestScripts(registry);
  // The process id keeps test processes running side by side out of each other's directory. Calls
  // within one process share the path, so they must not overlap.
  fs::path dir = fs::temp_directory_path() / ("ft-physics-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The stream is a temporary that closes at the end of this statement, which puts the whole text
  // on disk before the compiler opens the file.
  std::ofstream(dir / "s.json") << scene;
  BlueprintResult r = compileSceneFile(dir, "s.json", registry);
  fs::remove_all(dir);
  // Replaces what the caller's list held, so faults from an earlier scene do not linger.
  faults = r.faults;
  // A scene that yields no blueprint comes back as an empty one, so a caller has to look at the
  // faults before indexing its objects.
  return r.blueprint.value_or(Blueprint{});
}

// One row of the table. The components text is the inside of a JSON object without its outer
// braces, ready to be pasted into object A; the message needs to be just a part of the reported
// fault.
struct Bad {
  const char* what;
  const char* components;
  const char* message;
};

// Each scene holds one object "A" with the given components, beside a joystick and a lane.
const Bad kBad[] = {
    {"two colliders", R"("BoxCollider": {}, "SphereCollider": {})",
     "an object carries one collider; put SphereCollider on a child object"},
    {"unknown body type", R"("BoxCollider": {}, "Body": {"type": "floaty"})",
     "'type' is static, dynamic or kinematic, not 'floaty'"},
    {"body without collider", R"("Body": {"type": "dynamic"})",
     "a body needs a collider on the same object"},
    {"zero mass", R"("BoxCollider": {}, "Body": {"type": "dynamic", "mass": 0})",
     "'mass' must be above 0"},
    {"flat box", R"("BoxCollider": {"size": [1, 0, 1]})", "every side of 'size' must be above 0"},
    {"short capsule", R"("CapsuleCollider": {"radius": 1, "height": 1})",
     "'height' must be at least twice 'radius'"},
    {"vehicle without wheels", R"("BoxCollider": {}, "Vehicle": {})",
     "a vehicle needs at least four child objects with a Wheel, has 0"},
    {"vehicle without chassis", R"("Vehicle": {"mass": 900})", "a vehicle needs a collider"},
    {"joystick that is not one", R"("Character": {"joystick": "Lane"})",
     "'joystick': object 'Lane' has no Joystick component"},
    {"character with a collider", R"("Character": {"joystick": "Stick"}, "BoxCollider": {})",
     "a character is its own capsule"},
    {"lane path missing", R"("BoxCollider": {}, "TrafficCar": {"lane": "Nowhere"})",
     "'lane': no object at 'Nowhere'"},
    {"lane with one waypoint", R"("BoxCollider": {}, "TrafficCar": {"lane": "Stick"})",
     "lane 'Stick' needs at least two waypoints (its children)"},
    {"camera without target", R"("FollowCamera": {})", "'target' must name the object to follow"},
    {"wheel off a vehicle", R"("Wheel": {})",
     "a wheel belongs directly under an object with a Vehicle"},
    // Ranges and units come from the kind tables.
    {"spread past its range", R"("ParticleEmitter": {"spread": 200})",
     "'spread' is in degrees, 0 to 180, not 200"},
    {"mass below its range", R"("BoxCollider": {}, "Body": {"type": "dynamic", "mass": -2})",
     "'mass' must be above 0 kg, not -2"},
    {"rate no frame could emit", R"("ParticleEmitter": {"rate": 1e30})",
     "'rate' is in particles per second, above 0 to 10000"},
    {"number too large for the engine", R"("ParticleEmitter": {"gravity": 1e300})",
     "'gravity' is too large to hold"},
    {"camera clipping backwards", R"("Camera": {"near": 10, "far": 5})",
     "'far' must be beyond 'near'"},
    {"mesh of an unknown shape", R"("Mesh": {"shape": "cone"})",
     "'shape' is box or sphere, not 'cone'"},
    // Values of the wrong type are refused, never read.
    {"body type not a string", R"("BoxCollider": {}, "Body": {"type": 5})",
     "'type' takes one of static, dynamic, kinematic, not an integer"},
    {"text not a string", R"("Text": {"text": null})", "'text' takes a string, not null"},
    {"stick speed not a number", R"("Joystick": {"verticalSpeed": "fast"})",
     "'verticalSpeed' takes a number, not a string"},
};

}  // namespace

TEST(PhysicsScene, FaultyPhysicsComponentsAreRefusedWithAReason) {
  for (const Bad& b : kBad) {
    // Stick has a Joystick but no children, and Lane has two children but no Joystick. Each can
    // therefore be the right target for one kind of reference and the wrong one for the other: a
    // character naming Lane or a car naming Stick finds the object and is still refused.
    std::string scene = std::string(R"({"objects": [{"name": "A", "components": {)") +
                        b.components +
                        R"(}}, {"name": "Stick", "components": {"Joystick": {}}}, )"
                        R"({"name": "Lane", "children": [{"name": "P"}, {"name": "Q"}]}]})";
    std::vector<std::string> faults;
    compile(scene, faults);
    // Other faults may stand beside the expected one. The vehicle without a chassis, for example,
    // lacks wheels as well. EXPECT lets the remaining rows run after a failure.
    EXPECT_THAT(faults, Contains(HasSubstr(b.message)))
        << b.what << ": " << ::testing::PrintToString(faults);
  }
}

TEST(PhysicsScene, PhysicsComponentsCompileIntoTypedData) {
  std::vector<std::string> faults;
  // The blueprint is indexed in the order written here: Stick 0, Man 1, Drum 2, Hose 3. Moving an
  // object means changing the indices below. The drum's height of 3 passes the rule that a capsule
  // is at least twice its radius, here 1.
  Blueprint bp = compile(R"({"objects": [
      {"name": "Stick", "components": {"Joystick": {}}},
      {"name": "Man", "components": {"Character": {"joystick": "Stick", "turnSpeed": 360}}},
      {"name": "Drum", "components": {"CapsuleCollider": {"radius": 0.5, "height": 3, "isTrigger": true},
                                       "Body": {"type": "kinematic"}}},
      {"name": "Hose", "components": {"ParticleEmitter": {"rate": 40, "spread": 12, "emitting": false}}}
  ]})",
                         faults);
  // ASSERT, because compile() may return an empty blueprint when there are faults and the lines
  // below index into it.
  ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  ASSERT_EQ(bp.objects.size(), 4u);
  const ObjectComponents& man = bp.objects[1].components;
  // get() gives null for a component the object does not have, so presence is settled before the
  // value is read.
  ASSERT_TRUE(man.get<CharacterData>() != nullptr);
  EXPECT_EQ(man.get<CharacterData>()->turnSpeed, 360.0f);
  // The joystick path is kept as a link beside the character data and names its target by index in
  // the blueprint, where Stick is 0.
  ASSERT_EQ(bp.objects[1].links.size(), 1u);
  EXPECT_EQ(bp.objects[1].links[0].node, 0) << "the joystick resolves to its node";
  const ObjectComponents& drum = bp.objects[2].components;
  ASSERT_TRUE(drum.get<ColliderData>() && drum.get<BodyData>());
  EXPECT_EQ(drum.get<ColliderData>()->shape, ColliderShape::Capsule);
  EXPECT_TRUE(drum.get<ColliderData>()->isTrigger);
  EXPECT_EQ(drum.get<BodyData>()->type, BodyType::Kinematic);
  const ObjectComponents& hose = bp.objects[3].components;
  ASSERT_TRUE(hose.get<ParticleEmitterData>() != nullptr);
  EXPECT_FALSE(hose.get<ParticleEmitterData>()->emitting);
  EXPECT_EQ(hose.get<ParticleEmitterData>()->spread, 12.0f);
  // The three settings of the hose end up in a single entry, not one entry for each setting.
  EXPECT_EQ(hose.entries().size(), 1u) << "one typed component";
}

TEST(PhysicsScene, ScriptedDriveAndWalkMoveTheTruckAndTheFirefighter) {
  Registry registry;
  registerTestScripts(registry);
  RunOptions o;
  o.content = kPhysics;
  o.frames = 240;
  // The script stands in for a player, so the drive and the walk are the same on each run.
  o.script = kPhysics / "drive.script";
  // Sends the dump to the out stream, which is why out can be parsed as JSON below.
  o.dump = "-";
  std::ostringstream out, err;
  // Anything but 0 means the run failed, and the text in err says why; parsing the output would be
  // pointless then.
  ASSERT_EQ(runGame(o, registry, out, err), 0) << err.str();
  auto d = nlohmann::json::parse(out.str());
  std::vector<std::string> log = d["log"];
  EXPECT_THAT(log, Contains("enter Goal")) << "the truck reached the goal";
  EXPECT_THAT(log, Contains("enter fireCh")) << "the firefighter reached the fire zone";
  EXPECT_THAT(log, Not(Contains(HasSubstr("not available"))));

  // A fresh stream, since appending to out would make the comparison meaningless. The registry is
  // reused and its scripts are not registered again.
  std::ostringstream again;
  ASSERT_EQ(runGame(o, registry, again, err), 0);
  // Compares the whole dump as text, so a time stamp, an unseeded random number or an unstable
  // order of objects in it would fail the test.
  EXPECT_EQ(again.str(), out.str()) << "the same run twice";
}
