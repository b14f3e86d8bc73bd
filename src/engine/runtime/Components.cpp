#include "engine/runtime/Components.hpp"

namespace {
template <class T>
void* pointer(std::optional<T>& o) {
  return o ? &*o : nullptr;
}
}  // namespace

void* ObjectComponents::get(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Text:
      return pointer(text);
    case ComponentKind::Image:
      return pointer(image);
    case ComponentKind::Button:
      return pointer(button);
    case ComponentKind::Slider:
      return pointer(slider);
    case ComponentKind::Animator:
      return pointer(animator);
    case ComponentKind::ClipPlayer:
      return pointer(clipPlayer);
    case ComponentKind::Joystick:
      return pointer(joystick);
  }
  return nullptr;
}
