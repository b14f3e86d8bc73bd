/*
 * Turns scene files into blueprints and reads the build list that names them. A scene passes from
 * readSceneTree to compileTree, both adding to one fault list, and gives a blueprint only if that
 * list stays empty. loadBuildList checks scenes.json and gives each accepted entry a function that
 * calls compileSceneFile when invoked, so listing scenes compiles none of them. validateContent
 * invokes these functions in list order and gathers the faults.
 */
#include "engine/scene/SceneFile.hpp"

#include <fmt/format.h>

#include <set>

#include "engine/host/JsonFile.hpp"
#include "engine/scene/SceneFileParts.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::json;

BlueprintResult compileSceneFile(const fs::path& contentDir, const std::string& file,
                                 const Registry& registry) {
  Faults faults;
  // Must outlive the roots: their nodes, values and pointers live in it until compileTree is done
  // with them.
  SceneArena arena;
  auto roots = readSceneTree(contentDir, file, faults, arena);
  // Runs even when reading has added faults, so one call reports both kinds.
  Blueprint bp = compileTree(roots, registry, faults);
  bp.name = file;
  BlueprintResult r;
  r.faults = faults.lines();
  if (faults.empty()) r.blueprint = std::move(bp);
  return r;
}

// A problem with the file as a whole returns at once with no scenes. A problem with one entry is
// recorded and the loop goes on, so scenes and faults can both be filled.
BuildList loadBuildList(const fs::path& contentDir, const Registry& registry) {
  BuildList out;
  const std::string shown = (contentDir / "scenes.json").generic_string();
  FileText text = readTextFile(contentDir / "scenes.json");
  if (text.status == FileRead::Missing) {
    out.faults.push_back(shown + ": /: the build list cannot be read; check the content folder");
    return out;
  }
  if (text.status == FileRead::Refused) {
    out.faults.push_back(fmt::format("{}: /: the file {}", shown, text.why));
    return out;
  }
  ParsedJson parsed = parseJsonText(text.text);
  for (const JsonFault& f : parsed.faults)
    out.faults.push_back(
        fmt::format("{}: {}: {}", shown, f.pointer.empty() ? "/" : f.pointer, f.sentence));
  // Comes before the dereference below, since a text with faults may leave no document.
  if (!parsed.faults.empty()) return out;
  const Json& doc = *parsed.doc;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    out.faults.push_back(shown +
                         ": /: the build list is {\"scenes\": [{\"name\": …, \"file\": …}, …]}");
    return out;
  }
  for (const auto& [key, unused] : doc.items())
    if (key != "scenes")
      out.faults.push_back(
          fmt::format("{}: /{}: unknown key '{}'; the build list has only \"scenes\"", shown,
                      escapePointerKey(key), key));
  const Json& scenes = doc["scenes"];
  if (scenes.empty())
    out.faults.push_back(shown + ": /scenes: the build list is empty; list the game's scenes");
  // contentPath needs a canonical root to tell whether a path stays inside it, so the root is made
  // absolute and resolved once for all entries.
  const fs::path root = resolvedPath(fs::absolute(contentDir));
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Json& s = scenes[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string()) {
      out.faults.push_back(
          fmt::format("{}: /scenes/{}: each scene needs a \"name\" and a \"file\"", shown, i));
      continue;
    }
    for (const auto& [key, unused] : s.items())
      if (key != "name" && key != "file")
        out.faults.push_back(fmt::format(
            "{}: /scenes/{}/{}: unknown key '{}'; a scene has a \"name\" and a \"file\"", shown, i,
            escapePointerKey(key), key));
    std::string name = s["name"].get<std::string>();
    for (const SceneEntry& e : out.scenes)
      if (e.name == name)
        out.faults.push_back(
            fmt::format("{}: /scenes/{}: the scene name '{}' is listed twice", shown, i, name));
    std::string file = s["file"].get<std::string>();
    if (!contentPath(root, file)) {
      // The path is not repeated: it may name a file that is not the game's.
      out.faults.push_back(fmt::format(
          "{}: /scenes/{}/file: the scene file lies outside the content folder; give a path "
          "inside it",
          shown, i));
      continue;
    }
    // The folder and file name are copied into the function, but the registry is held by reference
    // and must outlive the returned list.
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
    // The insert copies the line into the set, so the original can then be moved out; the first
    // occurrence keeps its place in the order.
    for (std::string& f : r.faults)
      if (seen.insert(f).second) faults.push_back(std::move(f));
  }
  return faults;
}
