#include "engine/scene/SceneFile.hpp"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/scene/SceneFileParts.hpp"

namespace fs = std::filesystem;

BlueprintResult compileSceneFile(const fs::path& contentDir, const std::string& file,
                                 const Registry& registry) {
  Faults faults;
  PointerArena pointers;
  auto roots = readSceneTree(contentDir, file, faults, pointers);
  Blueprint bp = compileTree(roots, registry, faults);
  bp.name = file;
  BlueprintResult r;
  r.faults = faults.lines();
  if (faults.empty()) r.blueprint = std::move(bp);
  return r;
}

BuildList loadBuildList(const fs::path& contentDir, const Registry& registry) {
  BuildList out;
  const std::string shown = (contentDir / "scenes.json").generic_string();
  std::ifstream in(contentDir / "scenes.json");
  if (!in) {
    out.faults.push_back(shown + ": /: the build list cannot be read; check the content folder");
    return out;
  }
  std::stringstream text;
  text << in.rdbuf();
  Json doc;
  try {
    doc = Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    out.faults.push_back(fmt::format("{}: /: not valid JSON: {}", shown, e.what()));
    return out;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    out.faults.push_back(shown +
                         ": /: the build list is {\"scenes\": [{\"name\": …, \"file\": …}, …]}");
    return out;
  }
  const Json& scenes = doc["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Json& s = scenes[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string()) {
      out.faults.push_back(
          fmt::format("{}: /scenes/{}: each scene needs a \"name\" and a \"file\"", shown, i));
      continue;
    }
    std::string name = s["name"].get<std::string>();
    for (const SceneEntry& e : out.scenes)
      if (e.name == name)
        out.faults.push_back(
            fmt::format("{}: /scenes/{}: the scene name '{}' is listed twice", shown, i, name));
    std::string file = s["file"].get<std::string>();
    out.scenes.push_back({name, [contentDir, file, &registry] {
                            return compileSceneFile(contentDir, file, registry);
                          }});
  }
  return out;
}

std::vector<std::string> validateContent(const fs::path& contentDir, const Registry& registry) {
  BuildList list = loadBuildList(contentDir, registry);
  std::vector<std::string> faults = list.faults;
  // A fault inside a prefab shows once, not once for every scene that uses the prefab.
  std::set<std::string> seen(faults.begin(), faults.end());
  for (const SceneEntry& e : list.scenes) {
    BlueprintResult r = e.source();
    for (std::string& f : r.faults)
      if (seen.insert(f).second) faults.push_back(std::move(f));
  }
  return faults;
}
