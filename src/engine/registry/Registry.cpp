/*
 * Script types are appended to a deque, whose push_back leaves earlier elements where they are, so
 * returned references stay valid; both lookups scan it in order and report a miss as null or an
 * empty view.
 */
#include "engine/registry/Registry.hpp"

#include "platform/Assert.hpp"

const ScriptType& Registry::add(ScriptType type) {
  FT_ASSERT(find(type.name) == nullptr,
            "registry: script type '" + type.name + "' registered twice");
  types_.push_back(std::move(type));
  return types_.back();
}

const ScriptType* Registry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t.name == name) return &t;
  return nullptr;
}

std::string_view Registry::nameOf(std::type_index type) const {
  for (const auto& t : types_)
    if (t.cppType == type) return t.name;
  return {};
}
