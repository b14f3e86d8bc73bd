#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/registry/Registry.hpp"
#include "engine/runtime/SceneLoader.hpp"

// Scene files and prefabs (JSON under the content folder) compiled into blueprints, every
// fault of a file listed with the file, its JSON pointer and what to fix.
BlueprintResult compileSceneFile(const std::filesystem::path& contentDir, const std::string& file,
                                 const Registry& registry);

struct BuildList {
  std::vector<SceneEntry> scenes;
  std::vector<std::string> faults;
};

// Reads `scenes.json` of the content folder: the ordered scene names and their files. Each
// entry compiles its file when it is loaded.
BuildList loadBuildList(const std::filesystem::path& contentDir, const Registry& registry);

// Compiles every scene of the build list; the faults of all of them.
std::vector<std::string> validateContent(const std::filesystem::path& contentDir,
                                         const Registry& registry);
