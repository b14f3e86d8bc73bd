#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/PhysicsComponents.hpp"
#include "platform/Animation.hpp"
#include "platform/Controls.hpp"
#include "platform/Physics.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// A button's bound call: `Script.Operation` on a target object, with an optional integer.
struct ClickBinding {
  ScriptLink target;
  const OpInfo* op = nullptr;
  int arg = 0;
};

// Engine components that the runtime does not interpret itself (cameras, meshes, …): kept as
// declared, for the subsystems that give them effect.
struct DataComponent {
  std::string kind;
  nlohmann::json properties;
};

// A reference from component data to another object, resolved when the scene is built and
// moved along when an object is copied.
enum class ComponentLink : uint8_t {
  VehicleControls,
  FollowTarget,
  CharacterJoystick,
  TrafficLane
};
inline constexpr ComponentLink kComponentLinks[] = {
    ComponentLink::VehicleControls, ComponentLink::FollowTarget, ComponentLink::CharacterJoystick,
    ComponentLink::TrafficLane};

// Everything an object carries besides its scripts.
struct ObjectComponents {
  std::optional<TextData> text;
  std::optional<ImageData> image;
  std::optional<ButtonData> button;
  std::optional<SliderData> slider;
  std::optional<AnimatorData> animator;
  std::optional<ClipPlayerData> clipPlayer;
  std::optional<JoystickData> joystick;
  std::optional<ColliderData> collider;
  std::optional<BodyData> body;
  std::optional<ParticleEmitterData> emitter;
  std::optional<VehicleData> vehicle;
  std::optional<WheelData> wheel;
  std::optional<FollowCameraData> followCamera;
  std::optional<CharacterData> character;
  std::optional<TrafficCarData> trafficCar;
  std::vector<ClickBinding> onClick;
  std::vector<DataComponent> data;

  void* get(ComponentKind kind);
  // The reference slot, or null when the object lacks that component.
  SceneObject* link(ComponentLink which);
  // Carries anything the physics engine gives effect to.
  bool hasPhysics() const {
    return collider || body || emitter || vehicle || followCamera || character || trafficCar;
  }
};
