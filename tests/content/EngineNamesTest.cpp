// The engine knows no game: no file under src/engine/ names a script type the game registers,
// one of its operations, a saved key, a tag or a scene of the shipped content. The game
// reaches the engine through src/platform/ and hands it what it must know as parameters.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/Registration.hpp"
#include "platform/ScriptCatalog.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(FT_TEST_DATA_DIR).parent_path();

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps the names of what the game registers.
class NameCatalog : public ScriptCatalog {
 public:
  using ScriptCatalog::add;
  const ScriptType& add(ScriptType type) override {
    types.push_back(std::move(type));
    return types.back();
  }
  std::deque<ScriptType> types;
};

// Why each name belongs to the game.
std::map<std::string, std::string> gameNames() {
  std::map<std::string, std::string> names;
  NameCatalog catalog;
  registerGameScripts(catalog);
  for (const ScriptType& t : catalog.types) {
    names[t.name] = "a script type";
    for (const OpInfo& op : t.ops)
      names.emplace(t.name + "." + op.name, "an operation");
  }
  std::smatch m;
  std::string keys = readText(kRoot / "src/core/PrefsKeys.hpp");
  std::regex literal("\"([A-Za-z_][A-Za-z0-9_]*)\"");
  for (auto it = std::sregex_iterator(keys.begin(), keys.end(), literal);
       it != std::sregex_iterator(); ++it)
    names.emplace((*it)[1], "a saved key");
  std::regex tag("\"tag\"\\s*:\\s*\"([^\"]+)\"");
  std::regex scene("\"name\"\\s*:\\s*\"([^\"]+)\"");
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "content")) {
    if (e.path().extension() != ".json") continue;
    std::string text = readText(e.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it)
      names.emplace((*it)[1], "a tag of the content");
    if (e.path().filename() == "scenes.json")
      for (auto it = std::sregex_iterator(text.begin(), text.end(), scene);
           it != std::sregex_iterator(); ++it)
        names.emplace((*it)[1], "a scene of the build list");
  }
  // Words of the engine's own that a game name happens to spell.
  names.erase("rotation");  // a key of scene files
  names.erase("ok");        // SQLite's answer to an integrity check
  return names;
}

// The code without its comments, so that only what the program does counts.
std::string withoutComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      size_t end = i + 1;
      while (end < text.size() && text[end] != '"')
        end += text[end] == '\\' ? 2 : 1;
      out.append(text, i, end - i + 1);
      i = end;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i) - 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i) + 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> namesUsedBy(const fs::path& folder,
                                     const std::map<std::string, std::string>& names) {
  std::vector<std::string> found;
  std::regex literal("\"([^\"\\\\]*)\"");
  std::regex identifier("\\b([A-Z][A-Za-z0-9_]{3,})\\b");
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".hpp") continue;
    std::string code = withoutComments(readText(e.path()));
    std::string shown = fs::relative(e.path(), kRoot).generic_string();
    for (auto it = std::sregex_iterator(code.begin(), code.end(), literal);
         it != std::sregex_iterator(); ++it) {
      auto n = names.find((*it)[1]);
      if (n != names.end()) found.push_back(shown + ": \"" + n->first + "\", " + n->second);
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), identifier);
         it != std::sregex_iterator(); ++it) {
      auto n = names.find((*it)[1]);
      if (n != names.end() && n->second == "a script type")
        found.push_back(shown + ": " + n->first + ", " + n->second);
    }
  }
  return found;
}

}  // namespace

TEST(EngineNames, TheEngineNamesNothingOfTheGame) {
  std::map<std::string, std::string> names = gameNames();
  ASSERT_GT(names.size(), 50u) << "the game's names were not found";
  EXPECT_THAT(namesUsedBy(kRoot / "src/engine", names), ::testing::IsEmpty());
}

TEST(EngineNames, TheCheckFindsAGameNameInEngineCode) {
  fs::path dir = fs::temp_directory_path() / "engine-names-check";
  fs::create_directories(dir);
  std::ofstream(dir / "Leak.cpp") << "// UIScript in a comment is fine\n"
                                     "int f() { return read(\"opll\") + UIScript::kind; }\n";
  std::vector<std::string> found = namesUsedBy(dir, gameNames());
  fs::remove_all(dir);
  EXPECT_THAT(found,
              ::testing::UnorderedElementsAre(::testing::HasSubstr("\"opll\", a saved key"),
                                              ::testing::HasSubstr("UIScript, a script type")));
}
