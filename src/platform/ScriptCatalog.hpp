#pragma once

#include <string>

#include "platform/ScriptType.hpp"

// Where each subsystem folder registers its script types, once, by exact class name.
class ScriptCatalog {
 public:
  virtual ~ScriptCatalog() = default;
  virtual const ScriptType& add(ScriptType type) = 0;

  template <class C>
  const ScriptType& add(std::string name) {
    return add(describeScript<C>(std::move(name)));
  }
};
