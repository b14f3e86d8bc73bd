/*
 * Gives uniform access to an object's optional components: `get` finds a component's data by kind
 * and `link` finds the object reference inside a component. Both return pointers into the
 * ObjectComponents itself, or null when the component is absent.
 */
#include "engine/runtime/Components.hpp"

namespace {
template <class T>
void* pointer(std::optional<T>& o) {
  return o ? &*o : nullptr;
}
}  // namespace

// The pointer is untyped, so the caller must cast it to the data type belonging to `kind`. It
// stops being valid once that component is removed or its owner is destroyed.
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
    case ComponentKind::Collider:
      return pointer(collider);
    case ComponentKind::Body:
      return pointer(body);
    case ComponentKind::ParticleEmitter:
      return pointer(emitter);
    case ComponentKind::Vehicle:
      return pointer(vehicle);
  }
  return nullptr;
}

SceneObject* ObjectComponents::link(ComponentLink which) {
  switch (which) {
    case ComponentLink::VehicleControls:
      return vehicle ? &vehicle->controls : nullptr;
    case ComponentLink::FollowTarget:
      return followCamera ? &followCamera->target : nullptr;
    case ComponentLink::CharacterJoystick:
      return character ? &character->joystick : nullptr;
    case ComponentLink::TrafficLane:
      return trafficCar ? &trafficCar->lane : nullptr;
  }
  return nullptr;
}
