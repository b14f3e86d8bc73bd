#include "engine/registry/Registry.hpp"

#include <cstdio>
#include <cstdlib>

const ScriptType& Registry::add(ScriptType type) {
  if (find(type.name) != nullptr) {
    std::fprintf(stderr, "registry: script type '%s' registered twice\n", type.name.c_str());
    std::abort();
  }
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
