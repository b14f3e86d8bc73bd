// Reading scene files and prefabs into raw nodes.
//
// A prefab is a file holding one object tree. An instance names it with "prefab" and may
// rename, move and re-tag it, add components, scripts and children, and override anything
// below its root through "overrides" keyed by paths relative to the instance ("." is the
// root). References written inside a prefab resolve against the prefab's root; references
// written in the instance's file resolve where that file's do. Prefab paths stay inside the
// content folder, and a prefab may not include itself.
//
// Each prefab file is read and parsed once per scene read, however often it is instanced: its
// document is immutable and every instance reads the same one. The expanded tree is bounded in
// depth and in objects, so that a few small files that instance each other cannot take the
// machine's memory.

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string_view>

#include "engine/host/JsonFile.hpp"
#include "engine/scene/SceneFileParts.hpp"
#include "platform/Assert.hpp"

namespace fs = std::filesystem;

namespace {

// The keys an object entry may have; by length first, so that each comparison is of a known
// size (every object of a scene is checked).
bool objectKey(std::string_view key) {
  switch (key.size()) {
    case 3:
      return key == "tag";
    case 4:
      return key == "name";
    case 5:
      return key == "scale";
    case 6:
      return key == "active" || key == "prefab";
    case 7:
      return key == "scripts";
    case 8:
      return key == "position" || key == "rotation" || key == "children";
    case 9:
      return key == "overrides";
    case 10:
      return key == "persistent" || key == "components";
    default:
      return false;
  }
}

JsonPointer joinPointer(const JsonPointer& base, std::string_view key) {
  return base.child(key);
}

JsonPointer joinPointer(const JsonPointer& base, size_t index) {
  return base.child(index);
}

class Reader {
 public:
  Reader(const fs::path& contentDir, Faults& faults, SceneArena& arena)
      : display_(contentDir),
        root_(resolvedPath(fs::absolute(contentDir))),
        faults_(faults),
        arena_(arena) {}

  std::vector<const RawNode*> readScene(const std::string& file) {
    std::vector<const RawNode*> roots;
    FileName shown(arena_, shownName(file));
    std::optional<fs::path> full = contentPath(root_, file);
    if (!full) {
      faults_.add(shown, "",
                  "the scene file lies outside the content folder; give a path inside it");
      return roots;
    }
    const JsonValue* doc = read(*full, shown, [&](const std::string& why) {
      faults_.add(shown, "", why.empty() ? "the file cannot be read; check that it exists" : why);
    });
    if (doc == nullptr) return roots;
    const JsonValue* objects = doc->find("objects");
    if (objects == nullptr || !objects->isArray()) {
      faults_.add(shown, "", "a scene file is an object with an \"objects\" list");
      return roots;
    }
    for (const auto& [key, _] : doc->members()) {
      if (key != "objects")
        faults_.add(shown, JsonPointer(arena_).child(key),
                    fmt::format("unknown key '{}'; a scene file has only \"objects\"", key));
    }
    JsonPointer list = JsonPointer(arena_).child("objects");
    roots.reserve(objects->size());
    for (size_t i = 0; i < objects->size() && !full_; ++i) {
      if (RawNode* n = readObject((*objects)[i], shown, list.child(i), -1, false, 1))
        roots.push_back(n);
    }
    // Past the object limit the tree is partial; the fault says why nothing is built.
    if (full_) roots.clear();
    return roots;
  }

 private:
  // Bounds on the expanded tree of one scene, prefabs included.
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxObjects = 20000;

  // What a prefab file held when it was first read for this scene: its document, or nothing
  // (its faults were reported then).
  struct Prefab {
    bool missing = false;
    const JsonValue* doc = nullptr;
    FileName shown;
  };

  // A prefab path as written, resolved once per scene read: the system is asked about each
  // path once, not once for every instance.
  struct PrefabPath {
    // Empty when the path leaves the content folder.
    std::optional<fs::path> full;
    // The resolved file: the prefab's identity.
    std::string key;
    // The file inside the content folder, as faults show it.
    std::string relFile;
  };

  const PrefabPath& resolvePrefab(std::string_view rel) {
    auto it = paths_.find(rel);
    if (it != paths_.end()) return it->second;
    PrefabPath& p = paths_[std::string(rel)];
    p.full = contentPath(root_, std::string(rel));
    if (p.full) {
      p.key = p.full->generic_string();
      p.relFile = p.full->lexically_relative(root_).generic_string();
    }
    return p;
  }

  std::string shownName(const std::string& file) const {
    return (display_ / file).generic_string();
  }

  // A file's document; nullptr after reporting why not. `unreadable` gets an empty sentence
  // for a missing file, else the reason.
  template <class Report>
  const JsonValue* read(const fs::path& full, const FileName& shown, Report unreadable) {
    FileText text = readTextFile(full);
    if (text.status == FileRead::Missing) {
      unreadable("");
      return nullptr;
    }
    if (text.status == FileRead::Refused) {
      unreadable("the file " + text.why);
      return nullptr;
    }
    std::vector<JsonFault> faults;
    const JsonValue* doc = arena_.docs.parse(text.text, faults);
    for (const JsonFault& f : faults)
      faults_.add(shown, f.pointer, f.sentence);
    return doc;
  }

  // The prefab's document, shared by all its instances (p.doc is nullptr when the file gave
  // none).
  const Prefab& prefab(const PrefabPath& path, const FileName& fromFile,
                       const std::string& fromPointer) {
    auto [it, fresh] = prefabs_.try_emplace(path.key);
    Prefab& p = it->second;
    if (fresh) {
      p.shown = FileName(arena_, shownName(path.relFile));
      p.doc = read(*path.full, p.shown, [&](const std::string& why) {
        p.missing = why.empty();
        if (!p.missing) faults_.add(p.shown, "", why);
      });
    }
    if (p.missing)
      faults_.add(fromFile, fromPointer,
                  fmt::format("prefab '{}' cannot be read; check that it exists", path.relFile));
    return p;
  }

  // Counts one more object of the scene; false, once reported, past the limit.
  bool roomForObject(const FileName& file, const JsonPointer& ptr) {
    if (full_) return false;
    if (nextId_ < kMaxObjects) return true;
    full_ = true;
    std::string where =
        stack_.empty()
            ? std::string()
            : fmt::format(" (while expanding prefab '{}')",
                          fs::path(*stack_.back()).lexically_relative(root_).generic_string());
    faults_.add(file, ptr,
                fmt::format("the scene grows past {} objects{}; instance fewer prefabs or split "
                            "the scene",
                            kMaxObjects, where));
    return false;
  }

  RawNode* newNode() { return new (arena_.docs.allocate<RawNode>(1)) RawNode(); }

  RawNode* readObject(const JsonValue& j, const FileName& file, const JsonPointer& ptr, int base,
                      bool prefabRoot, int depth) {
    if (full_) return nullptr;
    if (depth > kMaxDepth) {
      faults_.add(file, ptr,
                  fmt::format("objects nest more than {} deep here (prefabs included); flatten "
                              "the tree",
                              kMaxDepth));
      return nullptr;
    }
    if (!j.isObject()) {
      faults_.add(file, ptr, "an object entry must be a JSON object");
      return nullptr;
    }
    for (const auto& [key, _] : j.members()) {
      if (!objectKey(key))
        faults_.add(file, joinPointer(ptr, key), fmt::format("unknown key '{}' on an object", key));
    }
    RawNode* node = nullptr;
    if (const JsonValue* prefabPath = j.find("prefab")) {
      node = instantiate(j, *prefabPath, file, ptr, base, depth);
      if (!node) return nullptr;
    } else {
      if (!roomForObject(file, ptr)) return nullptr;
      node = newNode();
      node->id = nextId_++;
      if (prefabRoot) base = node->id;
      node->origin = {file, ptr, base};
      node->placed = node->origin;
      const JsonValue* name = j.find("name");
      if (name == nullptr || !name->isString() || name->asString().empty()) {
        faults_.add(file, joinPointer(ptr, "name"),
                    "every object needs a \"name\" (a non-empty string)");
      }
      if (j.contains("overrides"))
        faults_.add(file, joinPointer(ptr, "overrides"),
                    "\"overrides\" belongs on a prefab instance");
    }
    applyObjectKeys(*node, j, {file, ptr, base}, true);
    if (const JsonValue* kids = j.find("children")) {
      JsonPointer list = joinPointer(ptr, "children");
      if (!kids->isArray()) {
        faults_.add(file, list, "\"children\" must be a list of objects");
      } else {
        node->children.reserve(arena_.docs, node->children.size() + kids->size());
        for (size_t i = 0; i < kids->size(); ++i) {
          if (RawNode* c =
                  readObject((*kids)[i], file, joinPointer(list, i), base, false, depth + 1))
            node->children.push(arena_.docs, c);
        }
      }
    }
    return node;
  }

  RawNode* instantiate(const JsonValue& j, const JsonValue& prefabPath, const FileName& file,
                       const JsonPointer& ptr, int base, int depth) {
    JsonPointer at = joinPointer(ptr, "prefab");
    if (!prefabPath.isString()) {
      faults_.add(file, at, "\"prefab\" must be a path inside the content folder");
      return nullptr;
    }
    std::string_view rel = prefabPath.asString();
    const PrefabPath& path = resolvePrefab(rel);
    if (!path.full) {
      faults_.add(
          file, at,
          fmt::format("prefab path '{}' leaves the content folder; give a path inside it", rel));
      return nullptr;
    }
    // By the resolved file: two spellings of one path are one prefab.
    if (std::find_if(stack_.begin(), stack_.end(),
                     [&path](const std::string* s) { return *s == path.key; }) != stack_.end()) {
      std::string chain;
      for (const std::string* s : stack_)
        chain += fs::path(*s).lexically_relative(root_).generic_string() + " -> ";
      faults_.add(
          file, at,
          fmt::format("prefab '{}' includes itself ({}{}); break the loop", rel, chain, rel));
      return nullptr;
    }
    const Prefab& p = prefab(path, file, at);
    if (p.doc == nullptr) return nullptr;
    stack_.push_back(&path.key);
    RawNode* node = readObject(*p.doc, p.shown, JsonPointer(arena_), -1, true, depth);
    stack_.pop_back();
    if (!node) return nullptr;
    node->placed = {file, ptr, base};
    if (const JsonValue* overrides = j.find("overrides"))
      applyOverrides(*node, *overrides, {file, joinPointer(ptr, "overrides"), base});
    return node;
  }

  // The keys of an object entry or an override; an override's "scripts" are read apart.
  void applyObjectKeys(RawNode& node, const JsonValue& j, const Origin& o, bool scripts) {
    auto bad = [&](const char* key, const char* takes) {
      faults_.add(o.file, joinPointer(o.pointer, key),
                  fmt::format("\"{}\" must be {}", key, takes));
    };
    // The text stays in the document, which outlives the raw nodes.
    auto str = [&](const char* key, std::string_view& out) {
      const JsonValue* v = j.find(key);
      if (v == nullptr) return;
      if (v->isString()) {
        out = v->asString();
      } else {
        bad(key, "a string");
      }
    };
    auto flag = [&](const char* key, bool& out) {
      const JsonValue* v = j.find(key);
      if (v == nullptr) return;
      if (v->isBool()) {
        out = v->asBool();
      } else {
        bad(key, "true or false");
      }
    };
    auto vec = [&](const char* key, Vec3& out) {
      const JsonValue* v = j.find(key);
      if (v != nullptr && !readVec3(*v, out)) bad(key, "[x, y, z]");
    };
    str("name", node.name);
    str("tag", node.tag);
    flag("active", node.active);
    flag("persistent", node.persistent);
    vec("position", node.position);
    vec("rotation", node.rotation);
    vec("scale", node.scale);
    if (const JsonValue* v = j.find("components"))
      readComponents(node, *v, {o.file, joinPointer(o.pointer, "components"), o.base});
    if (const JsonValue* v = j.find("scripts"); v != nullptr && scripts)
      readScripts(node, *v, {o.file, joinPointer(o.pointer, "scripts"), o.base});
  }

  void readComponents(RawNode& node, const JsonValue& j, const Origin& o) {
    if (!j.isObject()) {
      faults_.add(o.file, o.pointer, "\"components\" must map component kinds to their properties");
      return;
    }
    for (const auto& [kind, props] : j.members()) {
      Origin at{o.file, joinPointer(o.pointer, kind), o.base};
      if (!props.isObject()) {
        faults_.add(at.file, at.pointer,
                    fmt::format("the properties of {} must be a JSON object", kind));
        continue;
      }
      auto [c, fresh] = node.components.tryEmplace(arena_.docs, kind);
      if (fresh) {
        c->origin = at;
        c->properties.reserve(arena_.docs, props.size());
      }
      for (const auto& [name, value] : props.members()) {
        if (fresh) {
          // In order already: the document's members are sorted.
          c->properties.append(arena_.docs, name, &value);
          continue;
        }
        c->properties.at(arena_.docs, name) = &value;
        c->overridden.at(arena_.docs, name) = {at.file, joinPointer(at.pointer, name), at.base};
      }
    }
  }

  void readScripts(RawNode& node, const JsonValue& j, const Origin& o) {
    if (!j.isArray()) {
      faults_.add(o.file, o.pointer,
                  "\"scripts\" must be a list of {\"type\": …, \"fields\": {…}}");
      return;
    }
    node.scripts.reserve(arena_.docs, node.scripts.size() + j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      const JsonValue& s = j[i];
      Origin at{o.file, joinPointer(o.pointer, i), o.base};
      const JsonValue* type = s.find("type");
      if (type == nullptr || !type->isString()) {
        faults_.add(at.file, at.pointer, "a script entry needs a \"type\" naming a script class");
        continue;
      }
      RawScript rs;
      rs.type = type->asString();
      rs.origin = at;
      for (const auto& [key, _] : s.members()) {
        if (key != "type" && key != "enabled" && key != "fields")
          faults_.add(
              at.file, joinPointer(at.pointer, key),
              fmt::format("unknown key '{}' on a script; use \"type\", \"enabled\" or \"fields\"",
                          key));
      }
      readScriptBody(rs, s, at);
      node.scripts.push(arena_.docs, rs);
    }
  }

  void readScriptBody(RawScript& rs, const JsonValue& s, const Origin& at) {
    if (const JsonValue* enabled = s.find("enabled")) {
      if (enabled->isBool()) {
        rs.enabled = enabled->asBool();
      } else {
        faults_.add(at.file, joinPointer(at.pointer, "enabled"),
                    "\"enabled\" must be true or false");
      }
    }
    const JsonValue* f = s.find("fields");
    if (f == nullptr) return;
    JsonPointer fp = joinPointer(at.pointer, "fields");
    if (!f->isObject()) {
      faults_.add(at.file, fp, "\"fields\" must map field names to values");
      return;
    }
    bool first = rs.fields.size() == 0;
    rs.fields.reserve(arena_.docs, rs.fields.size() + f->size());
    for (const auto& [name, value] : f->members()) {
      RawValue v{&value, {at.file, joinPointer(fp, name), at.base}};
      // A script's own fields come in order (the document's members are sorted); an override
      // merges into them.
      if (first) {
        rs.fields.append(arena_.docs, name, v);
      } else {
        rs.fields.at(arena_.docs, name) = v;
      }
    }
  }

  static RawNode* descend(RawNode& root, std::string_view path) {
    if (path == ".") return &root;
    // Only "." names the root: an empty path is a slip, not another way to write it.
    if (path.empty()) return nullptr;
    RawNode* at = &root;
    // Steps split at "/" as getline splits them: a trailing "/" adds no empty step.
    for (size_t start = 0; start < path.size();) {
      size_t slash = std::min(path.find('/', start), path.size());
      std::string_view part = path.substr(start, slash - start);
      start = slash + 1;
      RawNode* next = nullptr;
      for (RawNode* c : at->children) {
        if (c->name == part) {
          next = c;
          break;
        }
      }
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at;
  }

  void applyOverrides(RawNode& root, const JsonValue& j, const Origin& o) {
    if (!j.isObject()) {
      faults_.add(o.file, o.pointer,
                  "\"overrides\" must map paths inside the prefab (\".\" for its root) to changes");
      return;
    }
    for (const auto& [path, change] : j.members()) {
      Origin at{o.file, joinPointer(o.pointer, path), o.base};
      RawNode* target = descend(root, path);
      if (target == nullptr) {
        faults_.add(
            at.file, at.pointer,
            fmt::format("the prefab has no object at '{}'; paths start below its root", path));
        continue;
      }
      if (!change.isObject()) {
        faults_.add(at.file, at.pointer, "an override must be a JSON object");
        continue;
      }
      for (const auto& [key, _] : change.members()) {
        if (key == "children" || key == "prefab" || key == "overrides")
          faults_.add(at.file, joinPointer(at.pointer, key),
                      fmt::format("\"{}\" cannot be overridden", key));
      }
      applyObjectKeys(*target, change, at, false);
      if (const JsonValue* scripts = change.find("scripts"))
        overrideScripts(*target, *scripts, {at.file, joinPointer(at.pointer, "scripts"), at.base});
    }
  }

  void overrideScripts(RawNode& node, const JsonValue& j, const Origin& o) {
    if (!j.isObject()) {
      faults_.add(o.file, o.pointer,
                  "script overrides map a script type to {\"enabled\": …, \"fields\": {…}}");
      return;
    }
    for (const JsonMember& item : j.members()) {
      std::string_view type = item.key;
      const JsonValue& body = item.value;
      Origin at{o.file, joinPointer(o.pointer, type), o.base};
      auto it = std::find_if(node.scripts.begin(), node.scripts.end(),
                             [type](const RawScript& s) { return s.type == type; });
      if (it == node.scripts.end()) {
        faults_.add(at.file, at.pointer,
                    fmt::format("object '{}' has no {} to override", node.name, type));
        continue;
      }
      if (!body.isObject()) {
        faults_.add(at.file, at.pointer, "a script override must be a JSON object");
        continue;
      }
      readScriptBody(*it, body, at);
    }
  }

  fs::path display_;
  fs::path root_;
  Faults& faults_;
  SceneArena& arena_;
  int nextId_ = 0;
  // The prefabs being expanded, outermost first: keys of paths_.
  std::vector<const std::string*> stack_;
  std::map<std::string, Prefab> prefabs_;
  std::map<std::string, PrefabPath, std::less<>> paths_;
  // The object limit was reached: reading stops.
  bool full_ = false;
};

}  // namespace

JsonPointer JsonPointer::step(std::string_view key, std::size_t index) const {
  FT_ASSERT(arena_ != nullptr, "a JSON pointer takes steps only from a document's root");
  JsonPointer c;
  c.arena_ = arena_;
  PointerStep* at = arena_->docs.allocate<PointerStep>(1);
  *at = PointerStep{step_, key, index};
  c.step_ = at;
  return c;
}

JsonPointer JsonPointer::child(std::string_view key) const {
  // Nearly every key is plain: looked at a character at a time, not searched for each of two.
  if (std::any_of(key.begin(), key.end(), [](char ch) { return ch == '~' || ch == '/'; })) {
    FT_ASSERT(arena_ != nullptr, "a JSON pointer takes steps only from a document's root");
    return step(arena_->escaped.emplace_back(escapePointerKey(key)), PointerStep::kKey);
  }
  return step(key, PointerStep::kKey);
}

JsonPointer JsonPointer::child(std::size_t index) const {
  return step({}, index);
}

JsonPointer JsonPointer::appended(std::string_view key) const {
  return step(key, PointerStep::kKey);
}

std::string JsonPointer::str() const {
  std::vector<const PointerStep*> steps;
  for (const PointerStep* s = step_; s != nullptr; s = s->parent)
    steps.push_back(s);
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    out += '/';
    if ((*it)->index == PointerStep::kKey) {
      out += (*it)->key;
    } else {
      out += std::to_string((*it)->index);
    }
  }
  return out;
}

std::vector<const RawNode*> readSceneTree(const fs::path& contentDir, const std::string& file,
                                          Faults& faults, SceneArena& arena) {
  Reader reader(contentDir, faults, arena);
  return reader.readScene(file);
}

fs::path resolvedPath(const fs::path& p) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(p, ec);
  // A name the system refuses (too long, say) is left for the read to report.
  return ec ? p.lexically_normal() : full;
}

std::optional<fs::path> contentPath(const fs::path& root, const std::string& rel) {
  if (fs::path(rel).is_absolute()) return std::nullopt;
  // Symbolic links are followed, so a link inside pointing out is outside too.
  fs::path full = resolvedPath(root / rel);
  auto [r, q] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (r != root.end()) return std::nullopt;
  return full;
}

bool readVec3(const JsonValue& j, Vec3& out) {
  if (!j.isArray() || j.size() != 3) return false;
  // A float holds no more: a larger value would become infinity.
  for (const JsonValue& e : j.items())
    if (!e.isNumber() || !(std::abs(e.asDouble()) <= FLT_MAX)) return false;
  out = {j[0].asFloat(), j[1].asFloat(), j[2].asFloat()};
  return true;
}
