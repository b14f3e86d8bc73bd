// Reading scene files and prefabs into raw nodes.
//
// A prefab is a file holding one object tree. An instance names it with "prefab" and may
// rename, move and re-tag it, add components, scripts and children, and override anything
// below its root through "overrides" keyed by paths relative to the instance ("." is the
// root). References written inside a prefab resolve against the prefab's root; references
// written in the instance's file resolve where that file's do. Prefab paths stay inside the
// content folder, and a prefab may not include itself.
//
// Each prefab file is read and parsed once per scene read, however often it is instanced;
// the expanded tree is bounded in depth and in objects, so that a few small files that
// instance each other cannot take the machine's memory.

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/host/JsonFile.hpp"
#include "engine/scene/SceneFileParts.hpp"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kObjectKeys = {"name",     "tag",      "active", "persistent",
                                              "position", "rotation", "scale",  "components",
                                              "scripts",  "children", "prefab", "overrides"};

JsonPointer joinPointer(const JsonPointer& base, std::string_view key) {
  return base.child(key);
}

JsonPointer joinPointer(const JsonPointer& base, size_t index) {
  return base.child(index);
}

class Reader {
 public:
  Reader(const fs::path& contentDir, Faults& faults, PointerArena& pointers)
      : display_(contentDir),
        root_(resolvedPath(fs::absolute(contentDir))),
        faults_(faults),
        pointers_(pointers) {}

  std::vector<std::unique_ptr<RawNode>> readScene(const std::string& file) {
    std::vector<std::unique_ptr<RawNode>> roots;
    FileName shown(pointers_, shownName(file));
    std::optional<fs::path> full = contentPath(root_, file);
    if (!full) {
      faults_.add(shown, "",
                  "the scene file lies outside the content folder; give a path inside it");
      return roots;
    }
    std::optional<Json> doc = read(*full, shown, [&](const std::string& why) {
      faults_.add(shown, "", why.empty() ? "the file cannot be read; check that it exists" : why);
    });
    if (!doc) return roots;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
      faults_.add(shown, "", "a scene file is an object with an \"objects\" list");
      return roots;
    }
    for (const auto& [key, _] : doc->items()) {
      if (key != "objects")
        faults_.add(shown, JsonPointer(pointers_).child(key),
                    fmt::format("unknown key '{}'; a scene file has only \"objects\"", key));
    }
    Json& objects = (*doc)["objects"];
    JsonPointer list = JsonPointer(pointers_).child("objects");
    for (size_t i = 0; i < objects.size() && !full_; ++i) {
      if (auto n = readObject(objects[i], shown, list.child(i), -1, false, 1))
        roots.push_back(std::move(n));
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
    std::optional<Json> doc;
  };

  std::string shownName(const std::string& file) const {
    return (display_ / file).generic_string();
  }

  // A file's document; nullopt after reporting why not. `unreadable` gets an empty sentence
  // for a missing file, else the reason.
  template <class Report>
  std::optional<Json> read(const fs::path& full, const FileName& shown, Report unreadable) {
    FileText text = readTextFile(full);
    if (text.status == FileRead::Missing) {
      unreadable("");
      return std::nullopt;
    }
    if (text.status == FileRead::Refused) {
      unreadable("the file " + text.why);
      return std::nullopt;
    }
    ParsedJson parsed = parseJsonText(text.text);
    for (const JsonFault& f : parsed.faults)
      faults_.add(shown, f.pointer, f.sentence);
    return std::move(parsed.doc);
  }

  // A copy of the prefab's document for one instance (its values are moved out as it is
  // read); nullopt when the file gave none.
  std::optional<Json> prefab(const fs::path& full, const std::string& rel, const FileName& fromFile,
                             const std::string& fromPointer) {
    auto [it, fresh] = prefabs_.try_emplace(full.generic_string());
    Prefab& p = it->second;
    if (fresh) {
      FileName shown(pointers_, shownName(rel));
      p.doc = read(full, shown, [&](const std::string& why) {
        p.missing = why.empty();
        if (!p.missing) faults_.add(shown, "", why);
      });
    }
    if (p.missing)
      faults_.add(fromFile, fromPointer,
                  fmt::format("prefab '{}' cannot be read; check that it exists", rel));
    return p.doc;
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
                          fs::path(stack_.back()).lexically_relative(root_).generic_string());
    faults_.add(file, ptr,
                fmt::format("the scene grows past {} objects{}; instance fewer prefabs or split "
                            "the scene",
                            kMaxObjects, where));
    return false;
  }

  std::unique_ptr<RawNode> readObject(Json& j, const FileName& file, const JsonPointer& ptr,
                                      int base, bool prefabRoot, int depth) {
    if (full_) return nullptr;
    if (depth > kMaxDepth) {
      faults_.add(file, ptr,
                  fmt::format("objects nest more than {} deep here (prefabs included); flatten "
                              "the tree",
                              kMaxDepth));
      return nullptr;
    }
    if (!j.is_object()) {
      faults_.add(file, ptr, "an object entry must be a JSON object");
      return nullptr;
    }
    for (const auto& [key, _] : j.items()) {
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
        faults_.add(file, joinPointer(ptr, key), fmt::format("unknown key '{}' on an object", key));
    }
    std::unique_ptr<RawNode> node;
    if (j.contains("prefab")) {
      node = instantiate(j, file, ptr, base, depth);
      if (!node) return nullptr;
    } else {
      if (!roomForObject(file, ptr)) return nullptr;
      node = std::make_unique<RawNode>();
      node->id = nextId_++;
      if (prefabRoot) base = node->id;
      node->origin = {file, ptr, base};
      node->placed = node->origin;
      if (!j.contains("name") || !j["name"].is_string() ||
          j["name"].get_ref<const std::string&>().empty()) {
        faults_.add(file, joinPointer(ptr, "name"),
                    "every object needs a \"name\" (a non-empty string)");
      }
      if (j.contains("overrides"))
        faults_.add(file, joinPointer(ptr, "overrides"),
                    "\"overrides\" belongs on a prefab instance");
    }
    applyObjectKeys(*node, j, {file, ptr, base});
    if (j.contains("children")) {
      Json& kids = j["children"];
      if (!kids.is_array()) {
        faults_.add(file, joinPointer(ptr, "children"), "\"children\" must be a list of objects");
      } else {
        for (size_t i = 0; i < kids.size(); ++i) {
          if (auto c = readObject(kids[i], file, joinPointer(joinPointer(ptr, "children"), i), base,
                                  false, depth + 1))
            node->children.push_back(std::move(c));
        }
      }
    }
    return node;
  }

  std::unique_ptr<RawNode> instantiate(Json& j, const FileName& file, const JsonPointer& ptr,
                                       int base, int depth) {
    JsonPointer at = joinPointer(ptr, "prefab");
    if (!j["prefab"].is_string()) {
      faults_.add(file, at, "\"prefab\" must be a path inside the content folder");
      return nullptr;
    }
    std::string rel = j["prefab"].get<std::string>();
    std::optional<fs::path> full = contentPath(root_, rel);
    if (!full) {
      faults_.add(
          file, at,
          fmt::format("prefab path '{}' leaves the content folder; give a path inside it", rel));
      return nullptr;
    }
    std::string key = full->generic_string();
    if (std::find(stack_.begin(), stack_.end(), key) != stack_.end()) {
      std::string chain;
      for (const auto& s : stack_)
        chain += fs::path(s).lexically_relative(root_).generic_string() + " -> ";
      faults_.add(
          file, at,
          fmt::format("prefab '{}' includes itself ({}{}); break the loop", rel, chain, rel));
      return nullptr;
    }
    std::string relFile = full->lexically_relative(root_).generic_string();
    std::optional<Json> doc = prefab(*full, relFile, file, at);
    if (!doc) return nullptr;
    stack_.push_back(key);
    std::unique_ptr<RawNode> node = readObject(*doc, FileName(pointers_, shownName(relFile)),
                                               JsonPointer(pointers_), -1, true, depth);
    stack_.pop_back();
    if (!node) return nullptr;
    node->placed = {file, ptr, base};
    if (j.contains("overrides"))
      applyOverrides(*node, j["overrides"], {file, joinPointer(ptr, "overrides"), base});
    return node;
  }

  void applyObjectKeys(RawNode& node, Json& j, const Origin& o) {
    auto bad = [&](const char* key, const char* takes) {
      faults_.add(o.file, joinPointer(o.pointer, key),
                  fmt::format("\"{}\" must be {}", key, takes));
    };
    auto str = [&](const char* key, std::string& out) {
      auto it = j.find(key);
      if (it == j.end()) return;
      if (it->is_string()) {
        // The document is ours: take the text rather than copy it.
        out = std::move(it->get_ref<std::string&>());
      } else {
        bad(key, "a string");
      }
    };
    auto flag = [&](const char* key, bool& out) {
      auto it = j.find(key);
      if (it == j.end()) return;
      if (it->is_boolean()) {
        out = it->get<bool>();
      } else {
        bad(key, "true or false");
      }
    };
    auto vec = [&](const char* key, Vec3& out) {
      auto it = j.find(key);
      if (it != j.end() && !readVec3(*it, out)) bad(key, "[x, y, z]");
    };
    str("name", node.name);
    str("tag", node.tag);
    flag("active", node.active);
    flag("persistent", node.persistent);
    vec("position", node.position);
    vec("rotation", node.rotation);
    vec("scale", node.scale);
    if (auto it = j.find("components"); it != j.end())
      readComponents(node, *it, {o.file, joinPointer(o.pointer, "components"), o.base});
    if (auto it = j.find("scripts"); it != j.end())
      readScripts(node, *it, {o.file, joinPointer(o.pointer, "scripts"), o.base});
  }

  void readComponents(RawNode& node, Json& j, const Origin& o) {
    if (!j.is_object()) {
      faults_.add(o.file, o.pointer, "\"components\" must map component kinds to their properties");
      return;
    }
    for (auto& [kind, props] : j.items()) {
      Origin at{o.file, joinPointer(o.pointer, kind), o.base};
      if (!props.is_object()) {
        faults_.add(at.file, at.pointer,
                    fmt::format("the properties of {} must be a JSON object", kind));
        continue;
      }
      auto [it, fresh] = node.components.try_emplace(kind);
      RawComponent& c = it->second;
      if (fresh) {
        c.origin = at;
        // The parsed document is ours: take its values rather than copy them.
        c.properties = std::move(props);
        continue;
      }
      for (const auto& [name, value] : props.items()) {
        c.properties[name] = value;
        c.overridden[name] = {at.file, joinPointer(at.pointer, name), at.base};
      }
    }
  }

  void readScripts(RawNode& node, Json& j, const Origin& o) {
    if (!j.is_array()) {
      faults_.add(o.file, o.pointer,
                  "\"scripts\" must be a list of {\"type\": …, \"fields\": {…}}");
      return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      Json& s = j[i];
      Origin at{o.file, joinPointer(o.pointer, i), o.base};
      if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) {
        faults_.add(at.file, at.pointer, "a script entry needs a \"type\" naming a script class");
        continue;
      }
      RawScript rs;
      rs.type = std::move(s["type"].get_ref<std::string&>());
      rs.origin = at;
      for (const auto& [key, _] : s.items()) {
        if (key != "type" && key != "enabled" && key != "fields")
          faults_.add(
              at.file, joinPointer(at.pointer, key),
              fmt::format("unknown key '{}' on a script; use \"type\", \"enabled\" or \"fields\"",
                          key));
      }
      readScriptBody(rs, s, at);
      node.scripts.push_back(std::move(rs));
    }
  }

  void readScriptBody(RawScript& rs, Json& s, const Origin& at) {
    if (s.contains("enabled")) {
      if (s["enabled"].is_boolean()) {
        rs.enabled = s["enabled"].get<bool>();
      } else {
        faults_.add(at.file, joinPointer(at.pointer, "enabled"),
                    "\"enabled\" must be true or false");
      }
    }
    if (!s.contains("fields")) return;
    Json& f = s["fields"];
    JsonPointer fp = joinPointer(at.pointer, "fields");
    if (!f.is_object()) {
      faults_.add(at.file, fp, "\"fields\" must map field names to values");
      return;
    }
    for (auto& [name, value] : f.items())
      rs.fields[name] = RawValue{std::move(value), {at.file, joinPointer(fp, name), at.base}};
  }

  static RawNode* descend(RawNode& root, const std::string& path) {
    if (path == ".") return &root;
    // Only "." names the root: an empty path is a slip, not another way to write it.
    if (path.empty()) return nullptr;
    RawNode* at = &root;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
      RawNode* next = nullptr;
      for (auto& c : at->children) {
        if (c->name == part) {
          next = c.get();
          break;
        }
      }
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at;
  }

  void applyOverrides(RawNode& root, Json& j, const Origin& o) {
    if (!j.is_object()) {
      faults_.add(o.file, o.pointer,
                  "\"overrides\" must map paths inside the prefab (\".\" for its root) to changes");
      return;
    }
    for (auto& [path, change] : j.items()) {
      Origin at{o.file, joinPointer(o.pointer, path), o.base};
      RawNode* target = descend(root, path);
      if (target == nullptr) {
        faults_.add(
            at.file, at.pointer,
            fmt::format("the prefab has no object at '{}'; paths start below its root", path));
        continue;
      }
      if (!change.is_object()) {
        faults_.add(at.file, at.pointer, "an override must be a JSON object");
        continue;
      }
      Json plain = change;
      plain.erase("scripts");
      for (const auto& [key, _] : plain.items()) {
        if (key == "children" || key == "prefab" || key == "overrides")
          faults_.add(at.file, joinPointer(at.pointer, key),
                      fmt::format("\"{}\" cannot be overridden", key));
      }
      applyObjectKeys(*target, plain, at);
      if (change.contains("scripts"))
        overrideScripts(*target, change["scripts"],
                        {at.file, joinPointer(at.pointer, "scripts"), at.base});
    }
  }

  void overrideScripts(RawNode& node, Json& j, const Origin& o) {
    if (!j.is_object()) {
      faults_.add(o.file, o.pointer,
                  "script overrides map a script type to {\"enabled\": …, \"fields\": {…}}");
      return;
    }
    for (auto item = j.begin(); item != j.end(); ++item) {
      const std::string& type = item.key();
      Json& body = item.value();
      Origin at{o.file, joinPointer(o.pointer, type), o.base};
      // clang before 16 cannot capture a structured binding, so the lambda names its own.
      auto it = std::find_if(node.scripts.begin(), node.scripts.end(),
                             [&type = type](const RawScript& s) { return s.type == type; });
      if (it == node.scripts.end()) {
        faults_.add(at.file, at.pointer,
                    fmt::format("object '{}' has no {} to override", node.name, type));
        continue;
      }
      if (!body.is_object()) {
        faults_.add(at.file, at.pointer, "a script override must be a JSON object");
        continue;
      }
      readScriptBody(*it, body, at);
    }
  }

  fs::path display_;
  fs::path root_;
  Faults& faults_;
  PointerArena& pointers_;
  int nextId_ = 0;
  std::vector<std::string> stack_;
  std::map<std::string, Prefab> prefabs_;
  // The object limit was reached: reading stops.
  bool full_ = false;
};

}  // namespace

JsonPointer JsonPointer::child(std::string_view key) const {
  JsonPointer c;
  if (arena_ == nullptr) {
    c.prefix_ = prefix_ + "/" + escapePointerKey(key);
    return c;
  }
  c.arena_ = arena_;
  c.prefix_ = prefix_;
  c.step_ = &arena_->steps.emplace_back(PointerStep{step_, escapePointerKey(key)});
  return c;
}

std::string JsonPointer::str() const {
  std::vector<const std::string*> keys;
  for (const PointerStep* s = step_; s != nullptr; s = s->parent)
    keys.push_back(&s->key);
  std::string out = prefix_;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    out += "/" + **it;
  return out;
}

std::vector<std::unique_ptr<RawNode>> readSceneTree(const fs::path& contentDir,
                                                    const std::string& file, Faults& faults,
                                                    PointerArena& pointers) {
  Reader reader(contentDir, faults, pointers);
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

bool readVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  // A float holds no more: a larger value would become infinity.
  for (const auto& e : j)
    if (!e.is_number() || !(std::abs(e.get<double>()) <= FLT_MAX)) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

std::string describeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number with a fraction";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}
