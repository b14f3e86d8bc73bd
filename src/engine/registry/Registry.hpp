#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/ScriptCatalog.hpp"

// Every script type the game knows, by exact class name. Addresses are stable, so scene
// blueprints and scripts may keep pointers to the types.
class Registry final : public ScriptCatalog {
 public:
  using ScriptCatalog::add;
  // A second type of the same name is a programming error: it aborts with a message.
  const ScriptType& add(ScriptType type) override;

  const ScriptType* find(std::string_view name) const;
  // The registered name of a C++ type, or "" when it is not registered.
  std::string_view nameOf(std::type_index type) const;

 private:
  std::deque<ScriptType> types_;
};
