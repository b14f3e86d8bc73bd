#pragma once

// Shared by the two halves of the scene-file compiler: reading files and prefabs into a tree
// of raw nodes, then compiling the nodes into a blueprint.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/registry/Registry.hpp"
#include "engine/runtime/Blueprint.hpp"

using Json = nlohmann::json;

class Faults {
 public:
  void add(const std::string& file, const std::string& pointer, const std::string& sentence) {
    lines_.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + sentence);
  }
  const std::vector<std::string>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};

// The steps of the JSON pointers of one scene read, kept together so that the thousands of
// pointers a scene needs (one per field and property) cost a short key each. Their text is
// only put together when a fault is reported.
struct PointerStep {
  const PointerStep* parent;
  std::string key;
};

// What the values read from scene files point into: their pointers' steps and the shown names
// of the files. It outlives the raw nodes.
struct PointerArena {
  std::deque<PointerStep> steps;
  std::deque<std::string> files;
};

// A file's shown name, shared by every value read from it (there are thousands).
class FileName {
 public:
  FileName() = default;
  FileName(PointerArena& arena, std::string name)
      : name_(&arena.files.emplace_back(std::move(name))) {}
  operator const std::string&() const { return name_ ? *name_ : empty_; }
  bool empty() const { return name_ == nullptr || name_->empty(); }

 private:
  static inline const std::string empty_;
  const std::string* name_ = nullptr;
};

class JsonPointer {
 public:
  JsonPointer() = default;
  JsonPointer(std::string full) : prefix_(std::move(full)) {}
  JsonPointer(const char* full) : prefix_(full) {}
  // The document root of a file read into `arena`, which must outlive the pointer.
  explicit JsonPointer(PointerArena& arena) : arena_(&arena) {}

  std::string str() const;
  operator std::string() const { return str(); }
  friend std::string operator+(const JsonPointer& p, const std::string& s) { return p.str() + s; }
  friend std::string operator+(const JsonPointer& p, const char* s) { return p.str() + s; }

  JsonPointer child(std::string_view key) const;
  JsonPointer child(size_t index) const { return child(std::string_view(std::to_string(index))); }

 private:
  PointerArena* arena_ = nullptr;
  const PointerStep* step_ = nullptr;
  std::string prefix_;
};

// Where a value was written: references in it resolve against `base` (a raw node id, or -1
// for the scene's top level).
struct Origin {
  FileName file;
  JsonPointer pointer;
  int base = -1;
};

struct RawValue {
  Json value;
  Origin origin;
};

struct RawScript {
  std::string type;
  Origin origin;
  bool enabled = true;
  std::map<std::string, RawValue> fields;
};

struct RawComponent {
  Json properties = Json::object();
  // Where the component was declared, and where an override rewrote a property.
  Origin origin;
  std::map<std::string, Origin> overridden;

  Origin originOf(const std::string& property) const {
    auto it = overridden.find(property);
    if (it != overridden.end()) return it->second;
    return {origin.file, origin.pointer + "/" + property, origin.base};
  }
};

struct RawNode {
  int id = -1;
  std::string name;
  std::string tag;
  bool active = true;
  bool persistent = false;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale = Vec3::one();
  Origin origin;
  // Where the object's entry sits in its parent's list: for a prefab instance, in the file
  // that names the prefab, not the prefab's own root.
  Origin placed;
  std::map<std::string, RawComponent> components;
  std::vector<RawScript> scripts;
  std::vector<std::unique_ptr<RawNode>> children;
};

// Reads a scene file into raw top-level nodes, expanding prefabs and their overrides. The
// nodes' pointers live in `pointers`.
std::vector<std::unique_ptr<RawNode>> readSceneTree(const std::filesystem::path& contentDir,
                                                    const std::string& file, Faults& faults,
                                                    PointerArena& pointers);

// Compiles raw nodes (already read) into a blueprint, checking every reference.
Blueprint compileTree(const std::vector<std::unique_ptr<RawNode>>& roots, const Registry& registry,
                      Faults& faults);

// `p` with links and dot steps resolved where the system can, else as written.
std::filesystem::path resolvedPath(const std::filesystem::path& p);

// The canonical path of `rel` under the canonical content folder `root`; nullopt for an
// absolute path or one that leaves the folder.
std::optional<std::filesystem::path> contentPath(const std::filesystem::path& root,
                                                 const std::string& rel);

// Reads [x, y, z]; false when the value is not three numbers.
bool readVec3(const Json& j, Vec3& out);
std::string describeJson(const Json& j);
