#pragma once

// Shared by the two halves of the scene-file compiler: reading files and prefabs into a tree
// of raw nodes, then compiling the nodes into a blueprint.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/registry/Registry.hpp"
#include "engine/runtime/Blueprint.hpp"
#include "engine/scene/SceneJson.hpp"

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
// pointers a scene needs (one per field and property) cost a step each: a key (pointing into
// the documents or the arena) or a list index. Their text is only put together when a fault
// is reported.
struct PointerStep {
  static constexpr std::size_t kKey = std::numeric_limits<std::size_t>::max();
  const PointerStep* parent;
  std::string_view key;
  std::size_t index = kKey;
};

// What the values read from scene files point into: their documents, their pointers' steps,
// the raw nodes and the shown names of the files. It outlives the raw nodes.
struct SceneArena {
  // The values, the pointer steps and the raw nodes with their lists: nothing in them is freed
  // one by one.
  JsonDocs docs;
  std::deque<std::string> files;
  // Keys with "~" or "/", escaped for a pointer.
  std::deque<std::string> escaped;
};

// A file's shown name, shared by every value read from it (there are thousands).
class FileName {
 public:
  FileName() = default;
  FileName(SceneArena& arena, std::string name)
      : name_(&arena.files.emplace_back(std::move(name))) {}
  operator const std::string&() const { return name_ ? *name_ : empty_; }
  bool empty() const { return name_ == nullptr || name_->empty(); }

 private:
  static inline const std::string empty_;
  const std::string* name_ = nullptr;
};

class JsonPointer {
 public:
  // No place yet: only a pointer made from an arena takes steps.
  JsonPointer() = default;
  // The document root of a file read into `arena`, which must outlive the pointer.
  explicit JsonPointer(SceneArena& arena) : arena_(&arena) {}

  std::string str() const;
  operator std::string() const { return str(); }
  friend std::string operator+(const JsonPointer& p, const std::string& s) { return p.str() + s; }
  friend std::string operator+(const JsonPointer& p, const char* s) { return p.str() + s; }

  // One step further: a key (escaped) or a list index. A key must live as long as the arena:
  // a literal, or a key of a document read into it.
  JsonPointer child(std::string_view key) const;
  JsonPointer child(std::size_t index) const;
  // A key appended as it is written, unescaped; the same lifetime as for child.
  JsonPointer appended(std::string_view key) const;

 private:
  JsonPointer step(std::string_view key, std::size_t index) const;

  SceneArena* arena_ = nullptr;
  const PointerStep* step_ = nullptr;
};

// Where a value was written: references in it resolve against `base` (a raw node id, or -1
// for the scene's top level).
struct Origin {
  FileName file;
  JsonPointer pointer;
  int base = -1;
};

// A list in the arena, for what the raw nodes hold: it grows by moving into a block twice the
// size (the old block stays with the arena), and is never freed on its own.
template <class T>
class ArenaList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& back() { return items_[size_ - 1]; }
  const T& back() const { return items_[size_ - 1]; }

  void reserve(JsonDocs& arena, std::size_t n) {
    if (n <= capacity_) return;
    T* bigger = arena.allocate<T>(n);
    if (size_ > 0) std::memcpy(static_cast<void*>(bigger), items_, size_ * sizeof(T));
    items_ = bigger;
    capacity_ = n;
  }
  T& insert(JsonDocs& arena, std::size_t at, const T& value) {
    if (size_ == capacity_) reserve(arena, capacity_ == 0 ? 4 : 2 * capacity_);
    std::memmove(static_cast<void*>(items_ + at + 1), items_ + at, (size_ - at) * sizeof(T));
    ++size_;
    return items_[at] = value;
  }
  T& push(JsonDocs& arena, const T& value) { return insert(arena, size_, value); }

 private:
  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Names to values as a list sorted by name: most hold a handful, and those read from a JSON
// object arrive in order. Names point into the documents; a pointer to a value lasts until the
// next insertion.
template <class V>
class SortedMap {
 public:
  struct Entry {
    std::string_view key;
    V value;
  };

  const V* find(std::string_view key) const {
    if (entries_.size() <= 8) {
      for (const Entry& e : entries_)
        if (e.key == key) return &e.value;
      return nullptr;
    }
    const Entry* it = lowerBound(key);
    return it != entries_.end() && it->key == key ? &it->value : nullptr;
  }
  V* find(std::string_view key) {
    return const_cast<V*>(static_cast<const SortedMap&>(*this).find(key));
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The value of `key`, made when there is none (then `second` is true).
  std::pair<V*, bool> tryEmplace(JsonDocs& arena, std::string_view key) {
    if (entries_.empty() || entries_.back().key < key)
      return {&entries_.push(arena, {key, V{}}).value, true};
    auto at = static_cast<std::size_t>(lowerBound(key) - entries_.begin());
    if (entries_[at].key == key) return {&entries_[at].value, false};
    return {&entries_.insert(arena, at, {key, V{}}).value, true};
  }
  V& at(JsonDocs& arena, std::string_view key) { return *tryEmplace(arena, key).first; }
  // A key after every key held, as a sorted source gives them: no comparison needed.
  void append(JsonDocs& arena, std::string_view key, const V& value) {
    entries_.push(arena, {key, value});
  }

  void reserve(JsonDocs& arena, std::size_t n) { entries_.reserve(arena, n); }
  std::size_t size() const { return entries_.size(); }
  const Entry* begin() const { return entries_.begin(); }
  const Entry* end() const { return entries_.end(); }

 private:
  const Entry* lowerBound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, std::string_view k) { return e.key < k; });
  }

  ArenaList<Entry> entries_;
};

struct RawValue {
  const JsonValue* value = &kJsonNull;
  Origin origin;
};

struct RawScript {
  std::string_view type;
  Origin origin;
  bool enabled = true;
  SortedMap<RawValue> fields;
};

struct RawComponent {
  SortedMap<const JsonValue*> properties;
  // Where the component was declared, and where an override rewrote a property.
  Origin origin;
  SortedMap<Origin> overridden;

  Origin originOf(std::string_view property) const {
    if (const Origin* o = overridden.find(property)) return *o;
    return {origin.file, origin.pointer.appended(property), origin.base};
  }
  // What references in the property resolve against.
  int baseOf(std::string_view property) const {
    const Origin* o = overridden.find(property);
    return o ? o->base : origin.base;
  }
};

// Made in the arena and never destroyed: everything in it is trivially destructible.
struct RawNode {
  int id = -1;
  std::string_view name;
  std::string_view tag;
  bool active = true;
  bool persistent = false;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale = Vec3::one();
  Origin origin;
  // Where the object's entry sits in its parent's list: for a prefab instance, in the file
  // that names the prefab, not the prefab's own root.
  Origin placed;
  SortedMap<RawComponent> components;
  ArenaList<RawScript> scripts;
  ArenaList<RawNode*> children;
};

// Reads a scene file into raw top-level nodes, expanding prefabs and their overrides. The
// nodes' values and pointers live in `arena`.
std::vector<const RawNode*> readSceneTree(const std::filesystem::path& contentDir,
                                          const std::string& file, Faults& faults,
                                          SceneArena& arena);

// Compiles raw nodes (already read) into a blueprint, checking every reference.
Blueprint compileTree(const std::vector<const RawNode*>& roots, const Registry& registry,
                      Faults& faults);

// `p` with links and dot steps resolved where the system can, else as written.
std::filesystem::path resolvedPath(const std::filesystem::path& p);

// The canonical path of `rel` under the canonical content folder `root`; nullopt for an
// absolute path or one that leaves the folder.
std::optional<std::filesystem::path> contentPath(const std::filesystem::path& root,
                                                 const std::string& rel);

// Reads [x, y, z]; false when the value is not three numbers.
bool readVec3(const JsonValue& j, Vec3& out);
