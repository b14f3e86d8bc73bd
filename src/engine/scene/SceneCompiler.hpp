#pragma once

// The scene compiler's state while it turns raw nodes into a blueprint. Split over
// SceneCompile.cpp (the tree, references, script fields), ComponentCompile.cpp (components by
// their kind tables, click bindings) and ClipCompile.cpp.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kinds/ComponentKind.hpp"
#include "engine/scene/SceneFileParts.hpp"

class Compiler {
 public:
  Compiler(const Registry& registry, Faults& faults) : registry_(registry), faults_(faults) {}

  Blueprint run(const std::vector<const RawNode*>& roots);
  std::string objectPath(int index) const;
  // A path from the top level (base -1) or from the prefab root `base`; one that starts with
  // "/" from the top level wherever it is written. -1 when absent.
  int resolve(std::string_view path, int base) const;
  // Where an unresolved path was looked for.
  std::string pathHint(std::string_view path, int base) const;

  const RawNode& node(int index) const { return *nodes_[static_cast<size_t>(index)]; }
  int parentOf(int index) const { return parents_[static_cast<size_t>(index)]; }
  const std::vector<int>& childrenOf(int index) const {
    return children_[static_cast<size_t>(index)];
  }
  ObjectBlueprint& object(size_t index) { return bp_.objects[index]; }
  Faults& faults() { return faults_; }
  // The raw node declares a component whose data is of this type.
  bool declaresType(int node, const ComponentType& type) const;

 private:
  static size_t count(const RawNode& n);
  void flatten(const RawNode& n, int parent);
  void compileNode(size_t i);
  void compileComponents(size_t i);
  void compileComponent(size_t i, const ComponentKind& kind, const RawComponent& c,
                        class ObjectKindContext& context);
  void compileLinks(size_t i, const ComponentKind& kind, const Property& p, const RawComponent& c,
                    const JsonValue& v, class ObjectKindContext& context,
                    const std::function<void(const std::string&)>& bad);
  std::optional<PropValue> readProperty(const Property& p, const JsonValue& v,
                                        const std::function<void(const std::string&)>& bad);
  void compileBindings(const JsonValue& v, const Origin& at, const std::string& where,
                       std::vector<ClickBlueprint>& out);
  void compileBinding(const JsonValue& v, const Origin& at, const std::string& where,
                      std::vector<ClickBlueprint>& out);
  void compileFields(size_t i, const RawScript& rs, ScriptBlueprint& sb);
  std::optional<BlueprintValue> convert(const FieldInfo& f, const RawValue& raw,
                                        const struct Owner& owner);

  const Registry& registry_;
  Faults& faults_;
  Blueprint bp_;
  std::vector<const RawNode*> nodes_;
  std::vector<int> parents_;
  std::vector<std::vector<int>> children_;
  // Node indices by raw node id (ids count from 0 in reading order).
  std::vector<int> byId_;
  // A node's children by name (the top level under -1), so paths resolve in one look-up a
  // step: open addressing in one array, sized for the scene before it is filled. Names point
  // into the raw nodes, which outlive the compiler.
  class ChildNames {
   public:
    void reserve(size_t nodes);
    // The first child of that name under `parent`: `node` itself when it is the first.
    int addFirst(int parent, std::string_view name, int node);
    // -1 when there is none.
    int find(int parent, std::string_view name) const;

   private:
    struct Slot {
      std::string_view name;
      int parent = 0;
      int node = -1;
    };
    size_t slotOf(int parent, std::string_view name) const;

    std::vector<Slot> slots_;
    size_t used_ = 0;
  };
  ChildNames firstNamed_;
};

// "object 'HUD/Timer', UIScript", worded when a message is formatted.
struct Owner {
  const Compiler* compiler;
  int node;
  std::string_view type;
  std::string str() const;
};

// One clip of a clip player: its playback state and keys of time (seconds, in order from 0)
// with a local position and a rotation as Euler degrees. A channel given by some keys and not
// by others would leave the object's pose undefined between them: every key or none.
std::optional<Clip> compileClip(const JsonValue& v,
                                const std::function<void(const std::string&)>& bad);
