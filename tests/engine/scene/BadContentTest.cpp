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
  return R"({"scenes": [{"name": "S", "file": ")" + file + R"("}]})";
}

// Each prefab N instances prefab N+1 `copies` times; the last is a single object.
void prefabChain(const TempContent& c, int length, int copies) {
  for (int i = 0; i < length; ++i) {
    std::string kids;
    for (int k = 0; i + 1 < length && k < copies; ++k)
      kids += std::string(kids.empty() ? "" : ", ") + R"({"prefab": "prefabs/p)" +
              std::to_string(i + 1) + R"(.json", "name": "c)" + std::to_string(k) + R"("})";
    c.write("prefabs/p" + std::to_string(i) + ".json",
            R"({"name": "P", "children": [)" + kids + "]}");
  }
  c.write("s.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
}

std::string nestedChildren(int depth) {
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

struct BadContent {
  const char* what;
  // Writes the content folder (scenes.json included).
  std::function<void(const TempContent&)> make;
  // The start of the fault: the file inside the folder and the JSON pointer.
  const char* where;
  const char* message;
};

const BadContent kBadContent[] = {
    {"a number beyond a double in a scene",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       c.write("s.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
     },
     "s.json: /", "a number is too large to read"},
    {"a number beyond a double in a prefab",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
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
       c.write("s.json", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})");
     },
     "s.json: /objects/0/position/1", "the number 1e+300 is too large"},
    {"a whole number beyond 64 bits signed",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       c.write("s.json", R"({"objects": [{"name": "A", "scripts": [{"type": "Counter",
                "fields": {"label": "A", "step": 18446744073709551615}}],
                "components": {"Text": {}}}]})");
     },
     "s.json: /objects/0/scripts/0/fields/step", "the whole number 18446744073709551615"},
    {"a key written twice in a scene",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       c.write("s.json", R"({"objects": [{"name": "A"}, {"name": "B", "tag": "x", "tag": "y"}]})");
     },
     "s.json: /objects/1/tag", "the key 'tag' is written twice"},
    {"a key written twice in the build list",
     [](const TempContent& c) {
       c.write("scenes.json", R"({"scenes": [{"name": "S", "file": "s.json", "name": "T"}]})");
       c.write("s.json", R"({"objects": []})");
     },
     "scenes.json: /scenes/0/name", "the key 'name' is written twice"},
    {"an empty build list",
     [](const TempContent& c) { c.write("scenes.json", R"({"scenes": []})"); },
     "scenes.json: /scenes", "the build list is empty"},
    {"a folder as a scene file",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene("scenes"));
       fs::create_directories(c.dir() / "scenes");
     },
     "scenes: /", "the file is a folder, not a file"},
    {"a pipe as a scene file",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene("pipe.json"));
       ::mkfifo((c.dir() / "pipe.json").c_str(), 0600);
     },
     "pipe.json: /", "the file is a device, pipe or socket, not a file"},
    {"a folder as a prefab",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       fs::create_directories(c.dir() / "prefabs/dir.json");
       c.write("s.json", R"({"objects": [{"prefab": "prefabs/dir.json"}]})");
     },
     "prefabs/dir.json: /", "the file is a folder, not a file"},
    {"a scene file larger than the limit",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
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
       c.write("s.json", R"({"objects": [{"prefab": ")" + std::string(5000, 'p') + "\"}]}");
     },
     "ppppppppp", "the file cannot be looked at: File name too long"},
    {"children nested past what the reader walks",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       c.write("s.json", nestedChildren(20000));
     },
     "s.json: /objects/0/children/0", "nested more than 128 levels deep"},
    {"objects nested past the bound through prefabs",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       prefabChain(c, 70, 1);
     },
     "prefabs/p63.json: /children/0", "objects nest more than 64 deep"},
    {"prefabs fanning out past the object bound",
     [](const TempContent& c) {
       c.write("scenes.json", oneScene());
       prefabChain(c, 20, 2);
     },
     "prefabs/p", "the scene grows past 20000 objects (while expanding prefab 'prefabs/p"},
};

class BadContentTest : public ::testing::Test {
 protected:
  BadContentTest() { registerTestScripts(registry_); }
  Registry registry_;
};

}  // namespace

TEST_F(BadContentTest, EachIsAClearFaultWithFileAndPlace) {
  for (const BadContent& b : kBadContent) {
    TempContent content;
    b.make(content);
    std::vector<std::string> faults = validateContent(content.dir(), registry_);
    std::string prefix = (content.dir() / b.where).generic_string();
    EXPECT_THAT(faults, Contains(AllOf(::testing::StartsWith(prefix), HasSubstr(b.message))))
        << b.what << ": " << ::testing::PrintToString(faults);
  }
}

TEST_F(BadContentTest, AFileOutsideTheFolderIsNeitherReadNorEchoed) {
  TempContent outside;
  outside.write("secret.json", "TOP-SECRET-BYTES");
  TempContent content;
  content.write("scenes.json", oneScene((outside.dir() / "secret.json").generic_string()));
  std::vector<std::string> faults = validateContent(content.dir(), registry_);
  ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
  EXPECT_THAT(faults[0], Not(HasSubstr("TOP-SECRET")));
  EXPECT_THAT(faults[0], Not(HasSubstr(outside.dir().generic_string())));
}

// Prefabs that share a file stay within bounds: a wide but legal tree reads whole.
TEST_F(BadContentTest, ASharedPrefabInstancedOftenStillLoads) {
  TempContent content;
  prefabChain(content, 12, 2);
  BlueprintResult r = compileSceneFile(content.dir(), "s.json", registry_);
  ASSERT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
  EXPECT_EQ(r.blueprint->objects.size(), 4095u) << "2^12 - 1 objects";
}

struct BadSettings {
  const char* text;
  const char* pointer;
  const char* message;
};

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
    LogBuffer log;
    std::vector<std::string> faults;
    readSessionSettings(content.dir(), log, faults);
    std::string prefix = (content.dir() / "settings.json").generic_string() + ": " + b.pointer;
    EXPECT_THAT(faults, Contains(AllOf(::testing::StartsWith(prefix + ": "), HasSubstr(b.message))))
        << b.text << ": " << ::testing::PrintToString(faults);
  }
}

TEST(SessionSettings, BoundaryFramesAndAMissingFileAreAccepted) {
  TempContent content;
  LogBuffer log;
  std::vector<std::string> faults;
  readSessionSettings(content.dir(), log, faults);
  EXPECT_TRUE(faults.empty()) << "no settings.json is no settings";
  content.write("settings.json",
                R"({"ads": {"simulator": {"banner": {"frames": 0}, "interstitial": {"frames": 36000,
                    "fail": true, "failMessage": "none"}, "videoContent": "other"}}})");
  SessionSettings s = readSessionSettings(content.dir(), log, faults);
  ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(s.ads.banner.frames, 0);
  EXPECT_EQ(s.ads.interstitial.frames, 36000);
  EXPECT_TRUE(s.ads.interstitial.fail);
  EXPECT_EQ(s.ads.interstitial.failMessage, "none");
  EXPECT_EQ(s.ads.videoContent, "other");
}
