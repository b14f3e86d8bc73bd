#pragma once

#include <string_view>
#include <utility>

// The identity of a kind of component data, and how a type-erased copy of it is made and
// freed. One per data type: `componentType<TextData>()`. Several scene kinds may share one
// (the three collider shapes all hold ColliderData).
struct ComponentType {
  std::string_view name;  // as handles and log lines name it
  void* (*clone)(const void*);
  void (*destroy)(void*);
};

namespace component_type_detail {
template <class Data>
void* clone(const void* d) {
  return new Data(*static_cast<const Data*>(d));
}
template <class Data>
void destroy(void* d) {
  delete static_cast<Data*>(d);
}
template <class Data>
inline constexpr ComponentType kType{Data::kComponentName, &clone<Data>, &destroy<Data>};
}  // namespace component_type_detail

// Every data type names itself: `static constexpr std::string_view kComponentName = "Text";`
template <class Data>
constexpr const ComponentType& componentType() {
  return component_type_detail::kType<Data>;
}
