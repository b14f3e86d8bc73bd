#pragma once

// A scene as data, ready to build: objects in scene order (pre-order), each with its parent's
// index, components and scripts with field values. References between objects are node
// indices, so a blueprint is checked completely before anything is built.

#include <string>
#include <variant>
#include <vector>

#include "engine/kinds/ComponentKind.hpp"
#include "platform/ScriptType.hpp"

struct NodeRef {
  int node = -1;
};
// A component handle field: made on the node's object by the field's own handleOn.
struct ComponentRef {
  int node = -1;
};
struct ScriptNodeRef {
  int node = -1;
  int script = -1;
};
struct VehicleSettingsRef {};

using BlueprintValue = std::variant<int32_t, float, bool, std::string, Vec3, NodeRef,
                                    std::vector<NodeRef>, std::vector<int32_t>, ComponentRef,
                                    ScriptNodeRef, AnimatorController, VehicleSettingsRef>;

struct FieldAssignment {
  const FieldInfo* field = nullptr;
  BlueprintValue value;
};

struct ScriptBlueprint {
  const ScriptType* type = nullptr;
  bool enabled = true;
  std::vector<FieldAssignment> fields;
};

// A component's reference to another node: the Link property it fills, or the entry `slot`
// of the Links property.
struct LinkBlueprint {
  const ComponentType* type = nullptr;
  const Property* property = nullptr;
  int node = -1;
  int slot = -1;
};

struct ClickBlueprint {
  ScriptNodeRef target;
  const OpInfo* op = nullptr;
  int arg = 0;
  ClickBinding::Action action = ClickBinding::Action::Call;
};

// The actions a component's Bindings property holds.
struct BindingsBlueprint {
  const ComponentType* type = nullptr;
  const Property* property = nullptr;
  std::vector<ClickBlueprint> actions;
};

struct ObjectBlueprint {
  std::string name;
  std::string tag;
  int parent = -1;
  bool active = true;
  bool persistent = false;
  Pose pose;
  Vec3 scale = Vec3::one();
  // Everything but the click bindings, which are resolved below.
  ObjectComponents components;
  std::vector<ClickBlueprint> onClick;
  std::vector<BindingsBlueprint> bindings;
  std::vector<LinkBlueprint> links;
  std::vector<ScriptBlueprint> scripts;
};

struct Blueprint {
  std::string name;
  std::vector<ObjectBlueprint> objects;
};
