/*
 * Feeds faulty content folders and settings files to their readers and checks that each mistake
 * comes back as a fault that names the file, the JSON pointer and the reason. The scene cases are
 * rows of a table: a row's function writes a temporary folder, validateContent reads it against a
 * registry of test scripts, and one of the faults must begin with the row's place and hold its
 * message. Small functions compose the JSON text, so that a row shows little more than the part
 * that is wrong. The settings cases work the same way on a single file. A few tests take the
 * accepted side of the bounds, or a file outside the folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

#include "../TestScripts.hpp"
#include "engine/runner/GameSession.hpp"
#include "engine/scene/SceneFile.hpp"
#include "support/TempContent.hpp"

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A one-scene build list around `scene`.
std::string oneScene(const std::string& file = "s.json") {
  // The name is pasted in unescaped, so it must not hold a quote or a backslash. The default is
  // the file that sceneOf() writes.
  return R"({"scenes": [{"name": "S", "file": ")" + file + R"("}]})";
}

// Each prefab N instances prefab N+1 `copies` times; the last is a single object.
void prefabChain(const TempContent& c, int length, int copies) {
  // Writes p0.json to p(length-1).json. Every level multiplies the objects by `copies`, while the
  // number of files stays at `length`: 20 files with 2 copies stand for 2^20 - 1 = 1048575
  // objects.
  for (int i = 0; i < length; ++i) {
    std::string kids;
    // The test on i + 1 leaves the last prefab without children, so no file refers to one that was
    // not written. Each copy gets a name of its own, c0, c1 and so on, because siblings that kept
    // the prefab's name 'P' would be a fault themselves.
    for (int k = 0; i + 1 < length && k < copies; ++k)
      kids += std::string(kids.empty() ? "" : ", ") + R"({"prefab": "prefabs/p)" +
              std::to_string(i + 1) + R"(.json", "name": "c)" + std::to_string(k) + R"("})";
    c.write("prefabs/p" + std::to_string(i) + ".json",
            R"({"name": "P", "children": [)" + kids + "]}");
  }
  // Only the scene file is written here. A caller that goes through validateContent must write
  // scenes.json as well.
  c.write("s.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
}

// Nests `depth` objects 'N' around one 'Leaf'. Each adds two JSON levels, the object and its list
// of children; the closing text is gathered alongside so that the brackets balance and the result
// is valid JSON at any depth.
std::string nestedChildren(int depth) {
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// A content folder of one scene whose file is `scene`, and prefabs/p.json when `prefab` is given.
std::function<void(const TempContent&)> sceneOf(std::string scene, std::string prefab = {}) {
  // Captures copies, because the returned function runs long after the strings passed in are gone:
  // the table is built at start-up and its functions are called inside the test.
  return [scene, prefab](const TempContent& c) {
    c.write("scenes.json", oneScene());
    c.write("s.json", scene);
    // Empty text stands for no prefab file. An empty scene, in contrast, is written as an empty
    // file, and one row relies on that.
    if (!prefab.empty()) c.write("prefabs/p.json", prefab);
  };
}

// A scene of one object "A" carrying `scripts` and `components` (JSON text of each).
std::function<void(const TempContent&)> objectA(const std::string& components,
                                                const std::string& scripts = "[]") {
  // Both arguments are pasted in as raw JSON, so a row can put the wrong kind in either place,
  // such as a list for the components or an object for the scripts.
  return sceneOf(R"({"objects": [{"name": "A", "components": )" + components + R"(, "scripts": )" +
                 scripts + "}]}");
}

// Object "A" with a Text and a Counter, and a Button whose onClick is `binding`.
std::function<void(const TempContent&)> clickOn(const std::string& binding) {
  // The binding is raw JSON, so a row quotes strings itself: clickOn("5") binds a number, while
  // clickOn(R"("A/Counter")") binds a string.
  return objectA(R"({"Text": {}, "Button": {"onClick": )" + binding + "}}",
                 R"([{"type": "Counter", "fields": {"label": "A"}}])");
}

// Object "A" with a Text and a Counter whose fields add `fields` (JSON members) to its label.
std::function<void(const TempContent&)> counterWith(const std::string& fields) {
  // `fields` follows a comma, so it must hold at least one member; with empty text the comma would
  // be left trailing and the file would fail as invalid JSON instead.
  return objectA(R"({"Text": {}})",
                 R"([{"type": "Counter", "fields": {"label": "A", )" + fields + "}}]");
}

std::string nestedLists(int depth) {
  // nestedLists(2) gives [[]]. The row that uses it asks for 200 levels, past the 128 that the
  // reader walks.
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// One row of the table: how to write the folder, and what the fault must say.
struct BadContent {
  // Shown only when the expectation fails, to tell which row it was.
  const char* what;
  // Writes the content folder (scenes.json included).
  std::function<void(const TempContent&)> make;
  // The start of the fault: the file inside the folder and the JSON pointer.
  const char* where;
  // A part of the fault's text, not the whole of it, so a row can leave out details such as the
  // closing advice.
  const char* message;
};

// Only the start of a fault is compared with `where`, so a row ending in "s.json: /" accepts any
// pointer in that file, while a longer pointer also pins the place. The rows do not depend on one
// another or on their order.
const BadContent kBadContent[] = {
    {"a number beyond a double in a scene",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // Well-formed JSON, but beyond the largest double, about 1.8e308. The message must speak of
       // the number's size and not call the text invalid.
       c.write("s.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
     },
     "s.json: /", "a number is too large to read"},
    {"a number beyond a double in a prefab",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // The negative side of the same limit. The fault must name the prefab, where the number
       // stands, and not the scene that instances it.
       c.write("prefabs/p.json", R"({"name": "P", "scale": [1, 1, -1e999]})");
       c.write("s.json", R"({"objects": [{"prefab": "prefabs/p.json"}]})");
     },
     "prefabs/p.json: /", "a number is too large to read"},
    {"a number beyond a double in the build list",
     [](const TempContent& c) { c.write("scenes.json", R"({"scenes": [], "v": 1e400})"); },
     "scenes.json: /", "a number is too large to read"},
    {"a position beyond a float",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // 1e300 fits a double, so the text is read, but it is beyond a float's largest value of
       // about 3.4e38. With the text read, the fault can point at the very element, /position/1.
       c.write("s.json", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})");
     },
     "s.json: /objects/0/position/1", "the number 1e+300 is too large"},
    {"a whole number beyond 64 bits signed",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // This is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one, whose largest
       // value is 9223372036854775807. Turned into a signed number unchecked it would become -1.
       c.write("s.json", R"({"objects": [{"name": "A", "scripts": [{"type": "Counter",
                "fields": {"label": "A", "step": 18446744073709551615}}],
                "components": {"Text": {}}}]})");
     },
     "s.json: /objects/0/scripts/0/fields/step", "the whole number 18446744073709551615"},
    {"a key written twice in a scene",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // Both values are plain strings, so only the repeated key is wrong. Reading the object into
       // a map would keep one of the two and hide the mistake.
       c.write("s.json", R"({"objects": [{"name": "A"}, {"name": "B", "tag": "x", "tag": "y"}]})");
     },
     "s.json: /objects/1/tag", "the key 'tag' is written twice"},
    {"a key written twice in the build list",
     [](const TempContent& c) {
       // The second "name" comes after "file", so the repeat must be found even when the two keys
       // are not neighbours.
       c.write("scenes.json", R"({"scenes": [{"name": "S", "file": "s.json", "name": "T"}]})");
       // The scene file itself is in order, which leaves the build list as the place to blame.
       c.write("s.json", R"({"objects": []})");
     },
     "scenes.json: /scenes/0/name", "the key 'name' is written twice"},
    {"an empty build list",
     [](const TempContent& c) { c.write("scenes.json", R"({"scenes": []})"); },
     "scenes.json: /scenes", "the build list is empty"},
    {"a folder as a scene file",
     [](const TempContent& c) {
       // The scene's file is given as "scenes", the name of the folder made next.
       c.write("scenes.json", oneScene("scenes"));
       fs::create_directories(c.dir() / "scenes");
     },
     "scenes: /", "the file is a folder, not a file"},
    {"a pipe as a scene file",
     [](const TempContent& c) {
       // Opening a pipe for reading waits until someone opens it for writing, and nobody does
       // here. The kind of file must therefore be looked at before it is opened, or the test would
       // hang.
       c.write("scenes.json", oneScene("pipe.json"));
       ::mkfifo((c.dir() / "pipe.json").c_str(), 0600);
     },
     "pipe.json: /", "the file is a device, pipe or socket, not a file"},
    {"a folder as a prefab",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // The folder's name ends in .json, so only the file system can tell that it is no prefab.
       // The call also makes "prefabs" if it is missing.
       fs::create_directories(c.dir() / "prefabs/dir.json");
       c.write("s.json", R"({"objects": [{"prefab": "prefabs/dir.json"}]})");
     },
     "prefabs/dir.json: /", "the file is a folder, not a file"},
    {"a scene file larger than the limit",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // 17u << 20 is 17825792 spaces, just past 16 MB (16777216 bytes). Blanks between brackets
       // are legal JSON, so the size is the only thing wrong with the file.
       c.write("s.json", R"({"objects": [)" + std::string(17u << 20, ' ') + "]}");
     },
     "s.json: /", "is larger than 16 MB"},
    {"an absolute scene file path",
     [](const TempContent& c) { c.write("scenes.json", oneScene("/etc/passwd")); },
     "scenes.json: /scenes/0/file", "the scene file lies outside the content folder"},
    {"a scene file path out of the folder",
     [](const TempContent& c) { c.write("scenes.json", oneScene("../../../../etc/passwd")); },
     "scenes.json: /scenes/0/file", "the scene file lies outside the content folder"},
    {"a scene file name longer than the system takes",
     [](const TempContent& c) { c.write("scenes.json", oneScene(std::string(5000, 'x'))); },
     "xxxxxxxx", "the file cannot be looked at: File name too long"},
    {"a prefab name longer than the system takes",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // 5000 letters exceed Linux's limits of 255 bytes for a name and 4096 for a path, so the
       // lookup itself fails instead of reporting a missing file. The fault begins with the name,
       // hence the run of p's expected as its place.
       c.write("s.json", R"({"objects": [{"prefab": ")" + std::string(5000, 'p') + "\"}]}");
     },
     "ppppppppp", "the file cannot be looked at: File name too long"},
    {"children nested past what the reader walks",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // 20000 levels take about 580 KB, far below the size limit, so the depth bound is what must
       // stop the reader. Code that called itself once per level without a bound could run out of
       // stack here.
       c.write("s.json", nestedChildren(20000));
     },
     "s.json: /objects/0/children/0", "nested more than 128 levels deep"},
    {"objects nested past the bound through prefabs",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // The files are shallow; the depth appears only when the prefabs are expanded. p0 is the
       // first object down and p63 the 64th, so the child inside p63.json would be the 65th, and
       // that is where the fault is placed.
       prefabChain(c, 70, 1);
     },
     "prefabs/p63.json: /children/0", "objects nest more than 64 deep"},
    {"prefabs fanning out past the object bound",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // Fully expanded this would be 1048575 objects from 20 small files. Expansion must stop
       // once it passes 20000, and the row names no particular prefab because it does not matter
       // which one was being expanded then.
       prefabChain(c, 20, 2);
     },
     "prefabs/p", "the scene grows past 20000 objects (while expanding prefab 'prefabs/p"},
    // Values of the wrong kind.
    {"a scene file that is a list", sceneOf("[1]"), "s.json: /",
     "a scene file is an object with an \"objects\" list"},
    {"a key beside the objects", sceneOf(R"({"objects": [], "version": 2})"), "s.json: /version",
     "unknown key 'version'; a scene file has only \"objects\""},
    {"an object entry that is a number", sceneOf(R"({"objects": [5]})"), "s.json: /objects/0",
     "an object entry must be a JSON object"},
    {"a tag that is a number", sceneOf(R"({"objects": [{"name": "A", "tag": 5}]})"),
     "s.json: /objects/0/tag", "\"tag\" must be a string"},
    {"active as a word", sceneOf(R"({"objects": [{"name": "A", "active": "yes"}]})"),
     "s.json: /objects/0/active", "\"active\" must be true or false"},
    {"a rotation of two numbers", sceneOf(R"({"objects": [{"name": "A", "rotation": [0, 0]}]})"),
     "s.json: /objects/0/rotation", "\"rotation\" must be [x, y, z]"},
    {"a scale holding a string", sceneOf(R"({"objects": [{"name": "A", "scale": ["1", 1, 1]}]})"),
     "s.json: /objects/0/scale", "\"scale\" must be [x, y, z]"},
    {"children as an object", sceneOf(R"({"objects": [{"name": "A", "children": {}}]})"),
     "s.json: /objects/0/children", "\"children\" must be a list of objects"},
    {"components as a list", objectA("[]"), "s.json: /objects/0/components",
     "\"components\" must map component kinds to their properties"},
    {"a component's properties as a number", objectA(R"({"Text": 3})"),
     "s.json: /objects/0/components/Text", "the properties of Text must be a JSON object"},
    {"scripts as an object", objectA("{}", "{}"), "s.json: /objects/0/scripts",
     "\"scripts\" must be a list of"},
    {"a script without a type", objectA("{}", R"([{"fields": {}}])"),
     "s.json: /objects/0/scripts/0", "a script entry needs a \"type\" naming a script class"},
    {"a script's switch as a word",
     objectA(R"({"Text": {}})",
             R"([{"type": "Counter", "enabled": "no", "fields": {"label": "A"}}])"),
     "s.json: /objects/0/scripts/0/enabled", "\"enabled\" must be true or false"},
    {"a script's fields as a list", objectA("{}", R"([{"type": "Counter", "fields": [1]}])"),
     "s.json: /objects/0/scripts/0/fields", "\"fields\" must map field names to values"},
    {"a misspelt key of a script", objectA("{}", R"([{"type": "Counter", "feilds": {}}])"),
     "s.json: /objects/0/scripts/0/feilds", "unknown key 'feilds' on a script"},
    {"a body type not among the choices", objectA(R"({"Body": {"type": "floating"}})"),
     "s.json: /objects/0/components/Body/type",
     "'type' is static, dynamic or kinematic, not 'floating'"},
    {"a colour holding a string", objectA(R"({"Light": {"color": [1, "x", 0]}})"),
     "s.json: /objects/0/components/Light/color",
     "'color' takes [r, g, b] or [r, g, b, a], not a list"},
    {"an unknown property of a component", objectA(R"({"Text": {"txt": "a"}})"),
     "s.json: /objects/0/components/Text/txt", "object 'A', Text: unknown property 'txt'"},
    // Numbers out of their range.
    {"a body's mass below zero", objectA(R"({"Body": {"mass": -2}, "BoxCollider": {}})"),
     "s.json: /objects/0/components/Body/mass", "'mass' must be above 0 kg, not -2"},
    {"a field of view past 180 degrees", objectA(R"({"Camera": {"fieldOfView": 200}})"),
     "s.json: /objects/0/components/Camera/fieldOfView",
     "'fieldOfView' is in degrees, above 0 to 180, not 200"},
    {"a camera's far plane before its near one", objectA(R"({"Camera": {"near": 10, "far": 5}})"),
     "s.json: /objects/0/components/Camera/far", "'far' must be beyond 'near'"},
    {"a colour channel past 1", objectA(R"({"Light": {"color": [2, 0, 0]}})"),
     "s.json: /objects/0/components/Light/color", "'color' takes channels from 0 to 1, not 2"},
    {"a colour channel below 0", objectA(R"({"Image": {"color": [0, 0, 0, -0.5]}})"),
     "s.json: /objects/0/components/Image/color", "'color' takes channels from 0 to 1, not -0.5"},
    {"a count below zero", objectA(R"({"Events": {"maxRuns": -1}})"),
     "s.json: /objects/0/components/Events/maxRuns", "'maxRuns' must be at least 0"},
    {"a count past the game's integers", objectA(R"({"Events": {"maxRuns": 5000000000}})"),
     "s.json: /objects/0/components/Events/maxRuns",
     "'maxRuns' takes whole numbers from -2147483648 to 2147483647, not 5000000000"},
    {"a count with a fraction", objectA(R"({"Events": {"maxRuns": 1.5}})"),
     "s.json: /objects/0/components/Events/maxRuns",
     "'maxRuns' takes a whole number, not a number with a fraction"},
    {"a number just past a float", objectA(R"({"Light": {"intensity": 3.5e38}})"),
     "s.json: /objects/0/components/Light/intensity", "the number 3.5e+38 is too large"},
    {"a field at the least 64-bit integer", counterWith(R"("step": -9223372036854775808)"),
     "s.json: /objects/0/scripts/0/fields/step",
     "field 'step' takes integers from -2147483648 to 2147483647, not -9223372036854775808"},
    // Nulls where values belong.
    {"a name written as null", sceneOf(R"({"objects": [{"name": null}]})"),
     "s.json: /objects/0/name", "every object needs a \"name\" (a non-empty string)"},
    {"a position written as null", sceneOf(R"({"objects": [{"name": "A", "position": null}]})"),
     "s.json: /objects/0/position", "\"position\" must be [x, y, z]"},
    {"a property written as null", objectA(R"({"Light": {"intensity": null}})"),
     "s.json: /objects/0/components/Light/intensity", "'intensity' takes a number, not null"},
    {"an integer field written as null", counterWith(R"("step": null)"),
     "s.json: /objects/0/scripts/0/fields/step", "field 'step' takes integer, not null"},
    {"a scene entry's name written as null",
     [](const TempContent& c) {
       // The key is there but holds no string, which counts the same as a missing name: the fault
       // points at the entry, /scenes/0, and not at its name.
       c.write("scenes.json", R"({"scenes": [{"name": null, "file": "s.json"}]})");
     },
     "scenes.json: /scenes/0", "each scene needs a \"name\" and a \"file\""},
    // References to what is not there.
    {"a list entry naming no object", counterWith(R"("extras": ["A", "B"])"),
     "s.json: /objects/0/scripts/0/fields/extras", "field 'extras': no object at 'B'"},
    {"a reference whose path is a number",
     objectA("{}", R"([{"type": "Bumper", "fields": {"counter": {"path": 5}}}])"),
     "s.json: /objects/0/scripts/0/fields/counter", "field 'counter' takes"},
    {"a reference with a misspelt key",
     objectA(R"({"Text": {}})", R"([{"type": "Counter", "fields": {"label": "A"}},
             {"type": "Bumper", "fields": {"counter": {"path": "A", "comp": "Counter"}}}])"),
     "s.json: /objects/0/scripts/1/fields/counter/comp", "unknown key 'comp'; a reference is"},
    {"a reference naming another script type",
     objectA(R"({"Text": {}})", R"([{"type": "Counter", "fields": {"label": "A"}},
             {"type": "Bumper", "fields": {"counter": {"path": "A", "component": "Bumper"}}}])"),
     "s.json: /objects/0/scripts/1/fields/counter",
     "field 'counter' takes a Counter, not a Bumper"},
    {"a reference whose type is not a string",
     objectA(R"({"Text": {}})", R"([{"type": "Counter", "fields": {"label": "A"}},
             {"type": "Bumper", "fields": {"counter": {"path": "A", "component": 1}}}])"),
     "s.json: /objects/0/scripts/1/fields/counter/component",
     "\"component\" names a type, not an integer"},
    {"a link naming no object", objectA(R"({"Camera": {}, "FollowCamera": {"target": "Nope"}})"),
     "s.json: /objects/0/components/FollowCamera/target", "'target': no object at 'Nope'"},
    {"a path from the top inside a prefab naming no object",
     sceneOf(
         R"({"objects": [{"prefab": "prefabs/p.json"}]})",
         R"({"name": "P", "scripts": [{"type": "Bumper", "fields": {"dia_success": "/Nope"}}]})"),
     "prefabs/p.json: /scripts/0/fields/dia_success",
     "no object at '/Nope'; a path from \"/\" is read from the scene's top-level objects"},
    // Prefabs.
    {"a prefab named by a number", sceneOf(R"({"objects": [{"prefab": 5}]})"),
     "s.json: /objects/0/prefab", "\"prefab\" must be a path inside the content folder"},
    {"a prefab that is not JSON", sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}]})", "{"),
     "prefabs/p.json: /", "not valid JSON"},
    {"a prefab that is a list", sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}]})", "[]"),
     "prefabs/p.json: /", "an object entry must be a JSON object"},
    {"a prefab whose root has no name",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}]})", R"({"tag": "t"})"),
     "prefabs/p.json: /name", "every object needs a \"name\""},
    {"an override of no object",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {"Nope": {}}}]})",
             R"({"name": "P"})"),
     "s.json: /objects/0/overrides/Nope", "the prefab has no object at 'Nope'"},
    {"an override with an empty path",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {"": {"tag": "t"}}}]})",
             R"({"name": "P"})"),
     "s.json: /objects/0/overrides/", "the prefab has no object at ''"},
    {"an override that is not an object",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {".": 3}}]})",
             R"({"name": "P"})"),
     "s.json: /objects/0/overrides/.", "an override must be a JSON object"},
    {"an override of children",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {".": {"children": []}}}]})",
             R"({"name": "P"})"),
     "s.json: /objects/0/overrides/./children", "\"children\" cannot be overridden"},
    {"an override of a script the object lacks",
     sceneOf(
         R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {".": {"scripts": {"Counter": {}}}}}]})",
         R"({"name": "P"})"),
     "s.json: /objects/0/overrides/./scripts/Counter", "object 'P' has no Counter to override"},
    {"overrides on an object that is no instance",
     sceneOf(R"({"objects": [{"name": "A", "overrides": {}}]})"), "s.json: /objects/0/overrides",
     "\"overrides\" belongs on a prefab instance"},
    {"a prefab that is a link to nowhere",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       // A link may be made to a target that does not exist. Unlike create_directories, this call
       // makes no missing parent and throws if "prefabs" is not there.
       fs::create_symlink(c.dir() / "prefabs/gone.json", c.dir() / "prefabs/p.json");
       // The fault is placed at the reference in the scene, since there is no prefab file to name.
       c.write("s.json", R"({"objects": [{"prefab": "prefabs/p.json"}]})");
     },
     "s.json: /objects/0/prefab", "cannot be read; check that it exists"},
    {"a pipe as a prefab",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       ::mkfifo((c.dir() / "prefabs/pipe.json").c_str(), 0600);
       // Here the prefab does exist but is of the wrong kind, so the fault names the prefab's own
       // path and not the scene's reference, unlike the dangling link.
       c.write("s.json", R"({"objects": [{"prefab": "prefabs/pipe.json"}]})");
     },
     "prefabs/pipe.json: /", "the file is a device, pipe or socket, not a file"},
    // Names and keys written twice.
    {"two top-level objects of one name", sceneOf(R"({"objects": [{"name": "A"}, {"name": "A"}]})"),
     "s.json: /objects/1", "object 'A' has the name of an earlier sibling ("},
    {"a child named like one its prefab brings",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json", "children": [{"name": "Cab"}]}]})",
             R"({"name": "P", "children": [{"name": "Cab"}]})"),
     "s.json: /objects/0/children/0", "object 'P/Cab' has the name of an earlier sibling ("},
    {"two instances of a prefab left with its name",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}, {"prefab": "prefabs/p.json"}]})",
             R"({"name": "P"})"),
     "s.json: /objects/1", "object 'P' has the name of an earlier sibling ("},
    {"a key written twice in a prefab",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}]})", R"({"name": "P", "name": "Q"})"),
     "prefabs/p.json: /name", "the key 'name' is written twice in one object; keep one"},
    {"a key with a slash written twice", objectA(R"({"a/b": {}, "a/b": {}})"),
     "s.json: /objects/0/components/a~1b", "the key 'a/b' is written twice"},
    {"a misspelt key of the build list",
     [](const TempContent& c) {
       // The valid "scenes" stands beside the misspelt "scene", so nothing is missing; the extra
       // key has to be reported for its own sake.
       c.write("scenes.json", R"({"scenes": [{"name": "S", "file": "s.json"}], "scene": []})");
       c.write("s.json", R"({"objects": []})");
     },
     "scenes.json: /scene", "unknown key 'scene'; the build list has only \"scenes\""},
    {"a misspelt key of a scene entry",
     [](const TempContent& c) {
       // The entry is complete without "fiel". Were unknown keys skipped, the list would load and
       // the slip would go unnoticed.
       c.write("scenes.json", R"({"scenes": [{"name": "S", "file": "s.json", "fiel": "t.json"}]})");
       c.write("s.json", R"({"objects": []})");
     },
     "scenes.json: /scenes/0/fiel", "unknown key 'fiel'; a scene has a \"name\" and a \"file\""},
    // Files that are not JSON text.
    {"invalid UTF-8 in a scene", sceneOf("{\"objects\": [{\"name\": \"A\xff\xfe\"}]}"), "s.json: /",
     "not valid JSON"},
    {"an overlong UTF-8 form in a prefab",
     sceneOf(R"({"objects": [{"prefab": "prefabs/p.json"}]})", "{\"name\": \"\xc0\xaf\"}"),
     "prefabs/p.json: /", "not valid JSON"},
    {"an empty scene file", sceneOf(""), "s.json: /", "not valid JSON"},
    {"a zero byte inside a scene", sceneOf(std::string("{\"objects\": [\0]}", 16)), "s.json: /",
     "not valid JSON"},
    {"a missing scene file", [](const TempContent& c) { c.write("scenes.json", oneScene()); },
     "s.json: /", "the file cannot be read; check that it exists"},
    {"a folder as the build list",
     [](const TempContent& c) { fs::create_directories(c.dir() / "scenes.json"); },
     "scenes.json: /", "the file is a folder, not a file"},
    {"no build list", [](const TempContent&) {}, "scenes.json: /",
     "the build list cannot be read; check the content folder"},
    {"lists nested past what the reader walks", counterWith(R"("steps": )" + nestedLists(200)),
     "s.json: /objects/0/scripts/0/fields/steps/0/0/0", "nested more than 128 levels deep"},
    // Bindings.
    {"a binding that is a number", clickOn("5"), "s.json: /objects/0/components/Button/onClick",
     "a binding is \"path/Script.Operation\""},
    {"a binding without an operation", clickOn(R"("A/Counter")"),
     "s.json: /objects/0/components/Button/onClick",
     "'A/Counter' is not of the form path/Script.Operation"},
    {"a binding to no object", clickOn(R"(["A/Counter.Show", "Nope/Counter.Add"])"),
     "s.json: /objects/0/components/Button/onClick/1", "call: no object at 'Nope'"},
    {"a binding to a script the object lacks", clickOn(R"("A/Bumper.Show")"),
     "s.json: /objects/0/components/Button/onClick", "call: object 'A' has no Bumper"},
    {"a binding's argument as a word", clickOn(R"({"call": "A/Counter.Add", "arg": "x"})"),
     "s.json: /objects/0/components/Button/onClick", "a click's \"arg\" must be an integer"},
    {"a binding's argument past the game's integers",
     clickOn(R"({"call": "A/Counter.Add", "arg": 5000000000})"),
     "s.json: /objects/0/components/Button/onClick",
     "a click's \"arg\" takes whole numbers from -2147483648 to 2147483647, not 5000000000"},
    {"a misspelt key of a call", clickOn(R"({"call": "A/Counter.Add", "args": 1})"),
     "s.json: /objects/0/components/Button/onClick", "unknown key 'args'; a call is"},
    {"a switch without a script", clickOn(R"({"enable": "A"})"),
     "s.json: /objects/0/components/Button/onClick", "\"enable\" takes \"path/Script\""},
    {"a switch of a script the object lacks", clickOn(R"({"disable": "A/Bumper"})"),
     "s.json: /objects/0/components/Button/onClick",
     "disable: object 'A' has no script Bumper to switch"},
    {"an activation of an empty path", clickOn(R"({"activate": ""})"),
     "s.json: /objects/0/components/Button/onClick", "\"activate\" takes \"path\", not a string"},
    {"a destruction of no object", clickOn(R"({"destroy": "Nope"})"),
     "s.json: /objects/0/components/Button/onClick", "destroy: no object at 'Nope'"},
};

// Holds the script types that the rows refer to by name, such as Counter and Bumper.
class BadContentTest : public ::testing::Test {
 protected:
  // Without the registration, a row about a script's fields or switches would meet an unknown
  // script type instead of the mistake it is about.
  BadContentTest() { registerTestScripts(registry_); }
  Registry registry_;
};

}  // namespace

TEST_F(BadContentTest, EachIsAClearFaultWithFileAndPlace) {
  for (const BadContent& b : kBadContent) {
    // A new folder for each row, so that files written by one row cannot change the faults of the
    // next.
    TempContent content;
    b.make(content);
    std::vector<std::string> faults = validateContent(content.dir(), registry_);
    // Joins folder, file and pointer into one text, for example "<folder>/s.json: /objects/0/tag".
    // This works because no `where` begins with a slash; an absolute right-hand side would replace
    // the folder.
    std::string prefix = (content.dir() / b.where).generic_string();
    // A single fault has to match both the place and the message; a right message at another place
    // does not count. Further faults beside it are allowed.
    EXPECT_THAT(faults, Contains(AllOf(::testing::StartsWith(prefix), HasSubstr(b.message))))
        << b.what << ": " << ::testing::PrintToString(faults);
  }
}

TEST_F(BadContentTest, AFileOutsideTheFolderIsNeitherReadNorEchoed) {
  TempContent outside;
  // The file exists and is not JSON, so if it were opened, a parse error could carry some of its
  // text into the faults.
  outside.write("secret.json", "TOP-SECRET-BYTES");
  TempContent content;
  // An absolute path to an existing file, so the refusal cannot come from the file being missing.
  content.write("scenes.json", oneScene((outside.dir() / "secret.json").generic_string()));
  std::vector<std::string> faults = validateContent(content.dir(), registry_);
  // Exactly one fault: the entry is refused, and no second complaint follows from trying to read
  // the file. Asserted, because faults[0] is used next.
  ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
  EXPECT_THAT(faults[0], Not(HasSubstr("TOP-SECRET")));
  // The path is left out of the message too, although it stands in the build list.
  EXPECT_THAT(faults[0], Not(HasSubstr(outside.dir().generic_string())));
}

// Prefabs that share a file stay within bounds: a wide but legal tree reads whole.
TEST_F(BadContentTest, ASharedPrefabInstancedOftenStillLoads) {
  TempContent content;
  // Writes no scenes.json, which is enough here because compileSceneFile is given the scene file
  // directly.
  prefabChain(content, 12, 2);
  BlueprintResult r = compileSceneFile(content.dir(), "s.json", registry_);
  // Must stop the test on a fault, since the blueprint is dereferenced next and may be missing
  // then.
  ASSERT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
  // The levels hold 1 + 2 + 4 + ... + 2048 objects, twelve terms, which is well under the bound of
  // 20000. The nesting of 12 is likewise below 64.
  EXPECT_EQ(r.blueprint->objects.size(), 4095u) << "2^12 - 1 objects";
}

// A row of the settings table: the whole text of settings.json, where the fault must be placed,
// and part of its message.
struct BadSettings {
  const char* text;
  // A plain "/" stands for the file as a whole, used when the text cannot be read or its top level
  // is not an object.
  const char* pointer;
  const char* message;
};

// Frames are whole numbers from 0 to 36000, and the rows -1 and 36001 lie one step outside on each
// side. 1e20 is a valid double but fits no integer type of 64 bits, so its range has to be judged
// before it is converted. 1e400 does not even fit a double, so that row expects the pointer "/"
// and not the setting's own place.
const BadSettings kBadSettings[] = {
    {R"({"ads": {"simulator": 5}})", "/ads/simulator", "\"simulator\" must be a JSON object"},
    {R"({"ads": {"simulator": {"banner": {"frames": "x"}}}})", "/ads/simulator/banner/frames",
     "\"frames\" must be a whole number from 0 to 36000, not \"x\""},
    {R"({"ads": {"simulator": {"banner": {"frames": 1e20}}}})", "/ads/simulator/banner/frames",
     "must be a whole number from 0 to 36000"},
    {R"({"ads": {"simulator": {"interstitial": {"frames": -1}}}})",
     "/ads/simulator/interstitial/frames", "must be a whole number from 0 to 36000"},
    {R"({"ads": {"simulator": {"interstitial": {"frames": 36001}}}})",
     "/ads/simulator/interstitial/frames", "must be a whole number from 0 to 36000"},
    {R"({"ads": {"simulator": {"banner": {"fail": "yes"}}}})", "/ads/simulator/banner/fail",
     "\"fail\" must be true or false"},
    {R"({"ads": {"simulator": {"banner": {"failMessage": 3}}}})",
     "/ads/simulator/banner/failMessage", "\"failMessage\" must be a string"},
    {R"({"ads": {"simulator": {"banner": {"frame": 3}}}})", "/ads/simulator/banner/frame",
     "unknown key 'frame'"},
    {R"({"ads": {"simulator": {"videoContent": "maybe"}}})", "/ads/simulator/videoContent",
     "is \"showable\", \"other\" or \"none\", not 'maybe'"},
    {R"({"ads": 5})", "/ads", "\"ads\" must be a JSON object"},
    {R"({"ads": {"simulator": {"banner": {"frames": 1e400}}}})", "/",
     "a number is too large to read"},
    {R"({"links": {"storeHost": "a", "storeHost": "b"}})", "/links/storeHost",
     "the key 'storeHost' is written twice"},
    {R"([1, 2])", "/", "the settings are one JSON object"},
    {R"({"links": )", "/", "not valid JSON"},
};

TEST(SessionSettings, EachBadValueIsAFaultWithTheSettingsFileAndPointer) {
  for (const BadSettings& b : kBadSettings) {
    TempContent content;
    content.write("settings.json", b.text);
    // The reader takes a log as well, but only the faults are examined here.
    LogBuffer log;
    std::vector<std::string> faults;
    // The settings it returns are ignored, since with a fault only the report counts.
    readSessionSettings(content.dir(), log, faults);
    std::string prefix = (content.dir() / "settings.json").generic_string() + ": " + b.pointer;
    // The ": " added after the pointer makes the match exact: a fault at /ads/simulator cannot
    // pass for one at /ads, as it could if only the start of the pointer were compared.
    EXPECT_THAT(faults, Contains(AllOf(::testing::StartsWith(prefix + ": "), HasSubstr(b.message))))
        << b.text << ": " << ::testing::PrintToString(faults);
  }
}

TEST(SessionSettings, BoundaryFramesAndAMissingFileAreAccepted) {
  TempContent content;
  LogBuffer log;
  std::vector<std::string> faults;
  // The folder is still empty at this point, so this call covers the missing file.
  readSessionSettings(content.dir(), log, faults);
  EXPECT_TRUE(faults.empty()) << "no settings.json is no settings";
  // Takes both ends of the allowed range, 0 and 36000, which must be accepted where -1 and 36001
  // are refused.
  content.write("settings.json",
                R"({"ads": {"simulator": {"banner": {"frames": 0}, "interstitial": {"frames": 36000,
                    "fail": true, "failMessage": "none"}, "videoContent": "other"}}})");
  // Reuses the vector that was just found empty, so a fault in it afterwards comes from this
  // second reading.
  SessionSettings s = readSessionSettings(content.dir(), log, faults);
  ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // Checking the values, and not only the lack of faults, shows that the end values arrive
  // unchanged instead of being dropped or clamped.
  EXPECT_EQ(s.ads.banner.frames, 0);
  EXPECT_EQ(s.ads.interstitial.frames, 36000);
  EXPECT_TRUE(s.ads.interstitial.fail);
  // Here "none" is free text and is kept as written, although the same word is one of the fixed
  // choices for videoContent.
  EXPECT_EQ(s.ads.interstitial.failMessage, "none");
  EXPECT_EQ(s.ads.videoContent, "other");
}
